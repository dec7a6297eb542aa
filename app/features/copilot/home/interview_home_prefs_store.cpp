#include "interview_home_prefs_store.h"

#include "copilot/view_models/serial_task_queue.h"

#include "interview/data/interview_default_jd_store.h"
#include "interview/data/resume_import_account_scope_provider.h"

#include "storage/preferences_store.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vq {

QString homeInterviewModeName(HomeInterviewMode mode)
{
    return mode == HomeInterviewMode::advanced ? QStringLiteral("advanced") : QStringLiteral("automatic");
}

std::optional<HomeInterviewMode> homeInterviewModeFromName(const QString &name)
{
    if (name == QLatin1String("advanced")) {
        return HomeInterviewMode::advanced;
    }
    if (name == QLatin1String("automatic")) {
        return HomeInterviewMode::automatic;
    }
    return std::nullopt;
}

QString desktopAnswerSurfaceName(DesktopAnswerSurface surface)
{
    return surface == DesktopAnswerSurface::thisComputer ? QStringLiteral("thisComputer") : QStringLiteral("phone");
}

std::optional<DesktopAnswerSurface> desktopAnswerSurfaceFromName(const QString &name)
{
    if (name == QLatin1String("thisComputer")) {
        return DesktopAnswerSurface::thisComputer;
    }
    if (name == QLatin1String("phone")) {
        return DesktopAnswerSurface::phone;
    }
    return std::nullopt;
}

SharedPreferencesInterviewHomePrefsStore::SharedPreferencesInterviewHomePrefsStore(PreferencesStore &store,
                                                                                   ResumeImportAccountScopeProvider &accountScope)
    : m_store(store)
    , m_accountScope(accountScope)
{
}

SharedPreferencesInterviewHomePrefsStore::~SharedPreferencesInterviewHomePrefsStore() = default;

std::optional<QString> SharedPreferencesInterviewHomePrefsStore::getString(const QString &key)
{
    try {
        return m_store.getString(key);
    } catch (const PreferencesStoreException &) {
        return std::nullopt;
    }
}

void SharedPreferencesInterviewHomePrefsStore::setString(const QString &key, const std::optional<QString> &value)
{
    try {
        if (value) {
            m_store.setString(key, *value);
        } else {
            m_store.remove(key);
        }
    } catch (const PreferencesStoreException &) {
        // Dropped: the choice simply is not remembered.
    }
}

QCoro::Task<std::optional<QString>> SharedPreferencesInterviewHomePrefsStore::accountKey()
{
    // no object to guard: the store is the application's
    const Result<std::optional<QString>> scope = co_await m_accountScope.currentAccountScope();
    if (scope.isError() || !scope.value()) {
        co_return std::nullopt;
    }
    co_return SharedPreferencesInterviewDefaultJdStore::accountKeyForScope(*scope.value());
}

namespace {

QCoro::Task<Result<void>> asResult(QCoro::Task<void> task)
{
    co_await std::move(task); // no object to guard: nothing of an object follows
    co_return Result<void>::ok();
}

} // namespace

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::serialised(QString slot, std::function<QCoro::Task<void>()> write)
{
    std::shared_ptr<SerialTaskQueue> &queue = m_queues[slot];
    if (!queue) {
        queue = std::make_shared<SerialTaskQueue>();
    }
    const std::shared_ptr<SerialTaskQueue> keep = queue;
    // The work is a plain lambda that starts a coroutine whose inputs are its own parameters: a
    // capturing coroutine lambda would outlive its captures here.
    // Named first: g++ 12 may destroy a temporary std::function inside a co_await twice.
    SerialTaskQueue::Work work = [write = std::move(write)]() { return asResult(write()); };
    co_await keep->enqueue(std::move(work)); // no object to guard: nothing follows; the queue holds itself while it runs
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeResumeIdNow(std::optional<QString> id)
{
    // no object to guard: the store is the application's
    const std::optional<QString> account = co_await accountKey();
    if (account) {
        setString(resumeKeyPrefix + *account, id);
    }
}

QCoro::Task<std::optional<HomeInterviewMode>> SharedPreferencesInterviewHomePrefsStore::readMode()
{
    co_return homeInterviewModeFromName(getString(modeKey).value_or(QString()));
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeMode(HomeInterviewMode mode)
{
    // Written at once: a write that never waits cannot overtake another.
    setString(modeKey, homeInterviewModeName(mode));
    co_return;
}

QCoro::Task<std::optional<DesktopAnswerSurface>> SharedPreferencesInterviewHomePrefsStore::readAnswerSurface()
{
    co_return desktopAnswerSurfaceFromName(getString(answerSurfaceKey).value_or(QString()));
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeAnswerSurface(DesktopAnswerSurface surface)
{
    setString(answerSurfaceKey, desktopAnswerSurfaceName(surface));
    co_return;
}

QString SharedPreferencesInterviewHomePrefsStore::encodeEdgeChoice(const InterviewEdgeChoice &choice)
{
    QJsonObject object;
    object.insert(QStringLiteral("node_id"), choice.nodeId);
    object.insert(QStringLiteral("region"), choice.region ? QJsonValue(*choice.region) : QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<InterviewEdgeChoice> SharedPreferencesInterviewHomePrefsStore::decodeEdgeChoice(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue nodeId = object.value(QStringLiteral("node_id"));
    if (!nodeId.isString() || nodeId.toString().isEmpty()) {
        return std::nullopt;
    }
    const QJsonValue region = object.value(QStringLiteral("region"));
    return InterviewEdgeChoice{nodeId.toString(), region.isString() ? std::optional<QString>(region.toString()) : std::nullopt};
}

QCoro::Task<std::optional<InterviewEdgeChoice>> SharedPreferencesInterviewHomePrefsStore::readEdgeChoice()
{
    const std::optional<QString> text = getString(edgeKey);
    if (!text) {
        co_return std::nullopt;
    }
    std::optional<InterviewEdgeChoice> choice = decodeEdgeChoice(*text);
    if (!choice) {
        setString(edgeKey, std::nullopt);
    }
    co_return choice;
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeEdgeChoice(std::optional<InterviewEdgeChoice> choice)
{
    setString(edgeKey, choice ? std::optional<QString>(encodeEdgeChoice(*choice)) : std::nullopt);
    co_return;
}

QCoro::Task<std::optional<QString>> SharedPreferencesInterviewHomePrefsStore::readResumeId()
{
    // no object to guard: as above
    const std::optional<QString> account = co_await accountKey();
    if (!account) {
        co_return std::nullopt;
    }
    std::optional<QString> id = getString(resumeKeyPrefix + *account);
    if (id && id->isEmpty()) {
        co_return std::nullopt;
    }
    co_return id;
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeResumeId(std::optional<QString> id)
{
    // One slot for every account: the key is only known after the look-up.
    std::function<QCoro::Task<void>()> write = [this, id] { return writeResumeIdNow(id); };
    co_await serialised(resumeKeyPrefix, std::move(write)); // no object to guard: nothing follows
}

QCoro::Task<bool> SharedPreferencesInterviewHomePrefsStore::readSoundChecked(HomeInterviewMode mode)
{
    try {
        co_return m_store.getBool(soundCheckedKeyPrefix + homeInterviewModeName(mode)).value_or(false);
    } catch (const PreferencesStoreException &) {
        co_return false;
    }
}

QCoro::Task<void> SharedPreferencesInterviewHomePrefsStore::writeSoundChecked(HomeInterviewMode mode)
{
    try {
        m_store.setBool(soundCheckedKeyPrefix + homeInterviewModeName(mode), true);
    } catch (const PreferencesStoreException &) {
    }
    co_return;
}

} // namespace vq
