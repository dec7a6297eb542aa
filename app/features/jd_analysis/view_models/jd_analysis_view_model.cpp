#include "jd_analysis_view_model.h"

#include "jd_analysis/data/jd_analysis_repository.h"

#include "account/data/points_changed_signal.h"
#include "account/data/user_repository.h"

#include "api/api_errors.h"
#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QSet>

#include <algorithm>

namespace vq {

namespace {

const QString kEnterJd = QStringLiteral("Please enter a JD or upload an image.");
const QString kWaitForUploads = QStringLiteral("Please wait for image uploads to finish.");
const QString kOnlyPngJpeg = QStringLiteral("Only PNG and JPEG images are supported.");
const QString kLimitReached = QStringLiteral("Screenshot limit reached.");
const QString kTooLarge = QStringLiteral("Screenshot file is too large.");

QVariant optionalValue(const std::optional<qint64> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The cloud said no for good: a business code, or an HTTP status other than 408 and 5xx. Anything
// else (no answer, a time-out, 408, 5xx, an answer that cannot be read) may have created the
// analysis on the server.
bool definitelyRefused(const std::optional<ApiError> &error)
{
    return error && error->httpStatusCode() != 408 && error->httpStatusCode() < 500;
}

} // namespace

JdAnalysisAttachedImage JdAnalysisAttachedImage::copyWith(std::optional<QString> newKey, std::optional<QString> newError) const
{
    JdAnalysisAttachedImage copy = *this;
    if (newKey) {
        copy.key = std::move(newKey);
    }
    copy.error = std::move(newError);
    copy.uploading = false;
    copy.cancellation.reset();
    return copy;
}

JdAnalysisViewModel::JdAnalysisViewModel(JdAnalysisRepository &repository, UserRepository &users, PointsChangedSignal *pointsChanged,
                                         Clock &clock, std::optional<qint64> initialAttemptId, std::optional<int> initialTopicIndex,
                                         QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_users(users)
    , m_pointsChanged(pointsChanged)
    , m_clock(clock)
    , m_pollTimer(clock.createTimer())
    , m_initialAttemptId(initialAttemptId)
    , m_initialTopicIndex(initialAttemptId ? initialTopicIndex : std::nullopt)
{
    m_pollTimer->setSingleShot(true);
    connect(m_pollTimer.get(), &AppTimer::timeout, this, [this] { startDetached(pollOnceAndMaybeContinue(m_pollAttemptId), "JD analysis poll"); });
    if (m_pointsChanged) {
        connect(m_pointsChanged, &PointsChangedSignal::changed, this,
                [this] { startDetached(refreshPointsBalance(), "JD analysis balance"); });
    }
}

JdAnalysisViewModel::~JdAnalysisViewModel()
{
    markGone(this);
    dispose();
}

void JdAnalysisViewModel::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    if (m_pointsChanged) {
        disconnect(m_pointsChanged, nullptr, this, nullptr);
    }
    m_pollTimer->stop();
    for (const JdAnalysisAttachedImage &image : std::as_const(m_images)) {
        if (image.cancellation && !image.cancellation->isCancelled()) {
            image.cancellation->cancel();
        }
    }
}

void JdAnalysisViewModel::notify()
{
    if (!m_disposed) {
        Q_EMIT changed();
    }
}

void JdAnalysisViewModel::setError(const std::exception_ptr &error)
{
    // The server's words or the status and codes, never a raw response body.
    m_errorMessage = shownErrorText(error);
}

QCoro::Task<void> JdAnalysisViewModel::load()
{
    // The attempt the page opens for is on its way from the start (its screen shows it coming, not
    // the form for a new one while the settings and the list are read first).
    if (m_initialAttemptId) {
        m_loadingAttemptId = m_initialAttemptId;
        m_isLoadingAttempt = true;
    }
    const auto leftBeforeTheAttempt = [this] {
        m_loadingAttemptId.reset();
        m_isLoadingAttempt = false;
    };
    startDetached(refreshPointsBalance(), "JD analysis balance");
    co_await guarded(this, loadConfig());
    if (m_disposed) {
        leftBeforeTheAttempt();
        co_return;
    }
    co_await guarded(this, refreshAttempts());
    if (m_disposed) {
        leftBeforeTheAttempt();
        co_return;
    }
    if (m_initialAttemptId) {
        co_await guarded(this, selectAttempt(*m_initialAttemptId));
    }
}

QCoro::Task<void> JdAnalysisViewModel::loadConfig()
{
    m_isLoadingConfig = true;
    notify();
    const Result<JdAnalysisConfig> config = co_await guarded(this, m_repository.getConfig());
    if (m_disposed) {
        m_isLoadingConfig = false;
        co_return;
    }
    if (config.isOk()) {
        m_config = config.value();
        const QList<JdAnalysisTier> tiers = selectableTiers();
        const bool keep = m_selectedTierId && std::any_of(tiers.cbegin(), tiers.cend(), [this](const JdAnalysisTier &tier) {
                              return tier.id == *m_selectedTierId;
                          });
        if (!keep) {
            m_selectedTierId = tiers.isEmpty() ? std::nullopt : std::optional<QString>(tiers.first().id);
        }
        m_errorMessage.reset();
    } else {
        setError(config.error());
    }
    m_isLoadingConfig = false;
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::refreshAttempts()
{
    m_isLoadingAttempts = true;
    notify();
    const Result<JdAnalysisAttemptList> page = co_await guarded(this, m_repository.listAttempts(1));
    if (m_disposed) {
        co_return;
    }
    if (page.isOk()) {
        m_attempts = page.value().attempts;
        m_totalPages = page.value().totalPages;
        m_errorMessage.reset();
    } else {
        setError(page.error());
    }
    m_isLoadingAttempts = false;
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::selectAttempt(qint64 attemptId)
{
    m_loadingAttemptId = attemptId;
    m_isLoadingAttempt = true;
    m_errorMessage.reset();
    notify();
    co_await guarded(this, loadAttempt(attemptId));
    if (m_disposed) {
        co_return;
    }
    m_loadingAttemptId.reset();
    m_isLoadingAttempt = false;
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::loadAttempt(qint64 attemptId)
{
    const Result<JdAnalysisAttemptDetail> detail = co_await guarded(this, m_repository.getAttempt(attemptId));
    if (m_disposed) {
        co_return;
    }
    if (detail.isOk()) {
        m_selectedAttempt = detail.value();
        m_errorMessage.reset();
    } else {
        setError(detail.error());
    }
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::refreshPointsBalance()
{
    const Result<UserProfile> profile = co_await guarded(this, m_users.getUserProfile());
    if (m_disposed || profile.isError()) {
        co_return;
    }
    m_pointsBalance = profile.value().point;
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::createAnalysis()
{
    // One creation at a time: a second tap while one runs orders nothing.
    if (m_isCreating) {
        co_return;
    }
    const QString text = m_draftText.trimmed();
    QStringList keys;
    QSet<QString> submitted;
    for (const JdAnalysisAttachedImage &image : std::as_const(m_images)) {
        submitted.insert(image.localId);
        if (image.isReady()) {
            keys.append(*image.key);
        }
    }
    if (text.isEmpty() && keys.isEmpty()) {
        m_errorMessage = kEnterJd;
        notify();
        co_return;
    }
    if (hasUploadingImages()) {
        m_errorMessage = kWaitForUploads;
        notify();
        co_return;
    }
    m_isCreating = true;
    m_errorMessage.reset();
    notify();
    // The draft keeps its request id until the cloud has answered it: a retry after a lost answer,
    // a time-out or a server error finds the analysis the first request may have created instead
    // of ordering (and charging) a second one.
    if (!m_draftRequestId) {
        m_draftRequestId = newRequestId();
    }
    const QString requestId = *m_draftRequestId;
    const Result<JdAnalysisCreateResult> created
        = co_await guarded(this, m_repository.createAnalysis(keys, text, requestId, m_selectedTierId));
    if (created.isOk() || definitelyRefused(created.errorAs<ApiError>())) {
        m_draftRequestId.reset();
    }
    if (!m_disposed) {
        if (created.isOk()) {
            const JdAnalysisCreateResult result = created.value();
            m_draftText.clear();
            // The draft that was sent goes; a screenshot attached meanwhile stays, its upload
            // running, for the next one.
            QList<JdAnalysisAttachedImage> kept;
            for (const JdAnalysisAttachedImage &image : std::as_const(m_images)) {
                if (!submitted.contains(image.localId)) {
                    kept.append(image);
                }
            }
            m_images = kept;
            if (m_pointsChanged) {
                m_pointsChanged->notify();
            } else {
                startDetached(refreshPointsBalance(), "JD analysis balance");
            }
            co_await guarded(this, refreshAttempts());
            if (m_disposed) {
                co_return;
            }
            co_await guarded(this, selectAttempt(result.attemptId));
            if (m_disposed) {
                co_return;
            }
            // The selection decides only when it shows the created attempt (it may have failed and
            // left another one on screen).
            const bool shownTerminal = m_selectedAttempt && m_selectedAttempt->attemptId == result.attemptId
                && isTerminal(m_selectedAttempt->status);
            if (!isTerminal(result.status) && !shownTerminal) {
                pollAttemptUntilTerminal(result.attemptId);
            }
        } else {
            setError(created.error());
        }
    }
    m_isCreating = false;
    notify();
}

QString JdAnalysisViewModel::newRequestId()
{
    // Microseconds since the epoch, strictly increasing within this view model: two screenshots
    // attached within one millisecond still get ids of their own.
    const qint64 now = m_clock.nowMs() * 1000;
    m_lastRequestId = std::max(now, m_lastRequestId + 1);
    return QString::number(m_lastRequestId);
}

bool JdAnalysisViewModel::isPolling() const
{
    return m_pollActive;
}

void JdAnalysisViewModel::pollAttemptUntilTerminal(qint64 attemptId)
{
    cancelPolling();
    m_pollAttemptId = attemptId;
    m_pollActive = true;
    notify();
    startDetached(pollOnceAndMaybeContinue(attemptId), "JD analysis poll");
}

void JdAnalysisViewModel::cancelPolling()
{
    m_pollActive = false;
    m_pollTimer->stop();
    notify();
}

QCoro::Task<void> JdAnalysisViewModel::pollOnceAndMaybeContinue(qint64 attemptId)
{
    // With a poll in flight, that poll arms the timer for whichever attempt is polled by then.
    if (m_disposed || m_pollInFlight) {
        co_return;
    }
    m_pollInFlight = true;
    const Result<JdAnalysisAttemptDetail> detail = co_await guarded(this, m_repository.getAttempt(attemptId));
    m_pollInFlight = false;
    if (m_disposed) {
        co_return;
    }
    const bool shown = !m_selectedAttempt || m_selectedAttempt->attemptId == attemptId;
    if (shown) {
        if (detail.isOk()) {
            m_selectedAttempt = detail.value();
            m_errorMessage.reset();
        } else {
            setError(detail.error());
        }
        notify();
    }
    if (!m_pollActive) {
        co_return;
    }
    if (attemptId == m_pollAttemptId && detail.isOk() && isTerminal(detail.value().status)) {
        cancelPolling();
        co_await guarded(this, refreshAttempts());
        co_return;
    }
    // No limit and no back-off: a failed read leaves the last status shown and tries again.
    m_pollTimer->start(pollInterval);
}

QCoro::Task<void> JdAnalysisViewModel::attachImage(QByteArray bytes, QString contentType, QString name)
{
    if (contentType != QLatin1String("image/png") && contentType != QLatin1String("image/jpeg")) {
        m_errorMessage = kOnlyPngJpeg;
        notify();
        co_return;
    }
    if (m_config && m_images.size() >= m_config->maxImages) {
        m_errorMessage = kLimitReached;
        notify();
        co_return;
    }
    if (m_config && bytes.size() > m_config->maxImageBytes) {
        m_errorMessage = kTooLarge;
        notify();
        co_return;
    }
    const QString localId = newRequestId();
    auto cancellation = std::make_shared<JdAnalysisUploadCancellation>();
    m_images = QList<JdAnalysisAttachedImage>(m_images) << JdAnalysisAttachedImage{localId, name, bytes.size(), contentType, std::nullopt,
                                                                                    true, std::nullopt, cancellation};
    m_errorMessage.reset();
    notify();
    // A named input, not a temporary built inside the co_await: this compiler destroys such a
    // temporary twice, releasing the screenshot's bytes once too often.
    JdAnalysisImageUploadInput input{bytes, contentType};
    const Result<QString> key = co_await guarded(this, m_repository.uploadImage(std::move(input), cancellation));
    if (m_disposed || cancellation->isCancelled()) {
        co_return;
    }
    if (key.isOk()) {
        replaceImage(localId, key.value(), std::nullopt);
    } else {
        const QString text = shownErrorText(key.error());
        replaceImage(localId, std::nullopt, text);
        m_errorMessage = text;
    }
    notify();
}

void JdAnalysisViewModel::replaceImage(const QString &localId, std::optional<QString> key, std::optional<QString> error)
{
    QList<JdAnalysisAttachedImage> images;
    for (const JdAnalysisAttachedImage &image : std::as_const(m_images)) {
        images.append(image.localId == localId ? image.copyWith(key, error) : image);
    }
    m_images = images;
}

void JdAnalysisViewModel::removeImage(const QString &localId)
{
    QList<JdAnalysisAttachedImage> kept;
    for (const JdAnalysisAttachedImage &image : std::as_const(m_images)) {
        if (image.localId != localId) {
            kept.append(image);
        } else if (image.cancellation) {
            image.cancellation->cancel();
        }
    }
    m_images = kept;
    notify();
}

void JdAnalysisViewModel::startNew()
{
    cancelPolling();
    m_loadingAttemptId.reset();
    m_selectedAttempt.reset();
    m_errorMessage.reset();
    notify();
}

std::optional<int> JdAnalysisViewModel::takeInitialTopicIndex(qint64 attemptId)
{
    if (m_initialTopicIndex && m_initialAttemptId == attemptId) {
        return std::exchange(m_initialTopicIndex, std::nullopt);
    }
    return std::nullopt;
}

void JdAnalysisViewModel::reload()
{
    startDetached(load(), "JD analysis load");
}

void JdAnalysisViewModel::select(qint64 attemptId)
{
    startDetached(selectAttempt(attemptId), "JD analysis selection");
}

void JdAnalysisViewModel::create()
{
    startDetached(createAnalysis(), "JD analysis creation");
}

void JdAnalysisViewModel::attach(const QByteArray &bytes, const QString &contentType, const QString &name)
{
    startDetached(attachImage(bytes, contentType, name), "JD analysis screenshot");
}

void JdAnalysisViewModel::setDraftText(const QString &text)
{
    m_draftText = text;
    notify();
}

void JdAnalysisViewModel::setSelectedTierId(std::optional<QString> id)
{
    m_selectedTierId = std::move(id);
    notify();
}

void JdAnalysisViewModel::setSelectedTierIdText(const QString &id)
{
    setSelectedTierId(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

QList<JdAnalysisTier> JdAnalysisViewModel::selectableTiers() const
{
    if (!m_config) {
        return {};
    }
    if (!m_config->freeQuotaUsed) {
        return m_config->tiers;
    }
    QList<JdAnalysisTier> tiers;
    for (const JdAnalysisTier &tier : m_config->tiers) {
        if (!tier.freeQuota) {
            tiers.append(tier);
        }
    }
    return tiers;
}

std::optional<JdAnalysisTier> JdAnalysisViewModel::selectedTier() const
{
    for (const JdAnalysisTier &tier : selectableTiers()) {
        if (m_selectedTierId && tier.id == *m_selectedTierId) {
            return tier;
        }
    }
    return std::nullopt;
}

bool JdAnalysisViewModel::hasUploadingImages() const
{
    return std::any_of(m_images.cbegin(), m_images.cend(), [](const JdAnalysisAttachedImage &image) { return image.uploading; });
}

QVariant JdAnalysisViewModel::pointsBalanceValue() const
{
    return optionalValue(m_pointsBalance);
}

QVariantList JdAnalysisViewModel::selectableTiersList() const
{
    QVariantList list;
    for (const JdAnalysisTier &tier : selectableTiers()) {
        list.append(QVariantMap{{QStringLiteral("id"), tier.id},
                                {QStringLiteral("label"), tier.label},
                                {QStringLiteral("points"), tier.points},
                                {QStringLiteral("freeQuota"), tier.freeQuota}});
    }
    return list;
}

QVariantList JdAnalysisViewModel::attemptsList() const
{
    QVariantList list;
    for (const JdAnalysisAttemptSummary &attempt : m_attempts) {
        list.append(QVariantMap{{QStringLiteral("attemptId"), attempt.attemptId},
                                {QStringLiteral("status"), static_cast<int>(attempt.status)},
                                {QStringLiteral("title"), attempt.title},
                                {QStringLiteral("createdAt"), attempt.createdAt},
                                {QStringLiteral("updatedAt"), attempt.updatedAt}});
    }
    return list;
}

QVariantList JdAnalysisViewModel::imagesList() const
{
    QVariantList list;
    for (const JdAnalysisAttachedImage &image : m_images) {
        list.append(QVariantMap{{QStringLiteral("localId"), image.localId},
                                {QStringLiteral("name"), image.name},
                                {QStringLiteral("sizeBytes"), image.sizeBytes},
                                {QStringLiteral("uploading"), image.uploading},
                                {QStringLiteral("ready"), image.isReady()},
                                {QStringLiteral("error"), image.error.value_or(QString())}});
    }
    return list;
}

QVariant JdAnalysisViewModel::selectedAttemptIdValue() const
{
    return m_selectedAttempt ? QVariant::fromValue(m_selectedAttempt->attemptId) : QVariant();
}

QVariant JdAnalysisViewModel::loadingAttemptIdValue() const
{
    return optionalValue(m_loadingAttemptId);
}

} // namespace vq
