#include "interview_language_catalog_repository.h"

#include "api/api_errors.h"
#include "api/api_origin.h"
#include "interview_mappers.h"
#include "interview_repositories_logging.h"
#include "utils/signal_wait.h"
#include "utils/timeout_exception.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vq {

namespace {

std::optional<ApiError> apiErrorOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiError &e) {
        return e;
    } catch (...) {
        return std::nullopt;
    }
}

// Whether `error` is a programming error rather than an exception: what a strict reader raises on a
// reply of the wrong JSON types (a TypeError), which the client hands back as the call's Error.
bool isProgrammingError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &) {
        return false;
    } catch (...) {
        return true;
    }
}

bool isFormatError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const FormatException &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

std::shared_ptr<InterviewLanguageCatalogCacheState> InterviewLanguageCatalogCacheState::processWide()
{
    static const auto state = std::make_shared<InterviewLanguageCatalogCacheState>();
    return state;
}

InterviewLanguageCatalogRepository::InterviewLanguageCatalogRepository(
    InterviewApi &api, QString apiOrigin, PreferencesStore &store, Clock &clock, std::chrono::milliseconds timeout,
    std::shared_ptr<InterviewLanguageCatalogCacheState> state)
    : m_api(api)
    , m_apiOrigin(std::move(apiOrigin))
    , m_store(store)
    , m_clock(clock)
    , m_timeout(timeout)
    , m_state(std::move(state))
{
}

InterviewLanguageCatalogRepository::~InterviewLanguageCatalogRepository() = default;

QString InterviewLanguageCatalogRepository::originText(const ApiOrigin &origin)
{
    return origin.scheme() + QStringLiteral("://") + origin.host() + QLatin1Char(':') + QString::number(origin.port());
}

QString InterviewLanguageCatalogRepository::cacheKey(const QString &apiOrigin, const QString &nodeId,
                                                     const QString &locale)
{
    const QByteArray json = QJsonDocument(QJsonArray{apiOrigin, nodeId, locale}).toJson(QJsonDocument::Compact);
    return cacheKeyPrefix + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

QCoro::Task<Result<InterviewLanguageCatalogLoad>> InterviewLanguageCatalogRepository::load(
    QString locale, std::optional<QString> edgeNodeId)
{
    using LoadResult = Result<InterviewLanguageCatalogLoad>;
    // The main node's catalog is asked for without an edge node id.
    const QString nodeId = InterviewLanguageCatalog::nodeIdFor(edgeNodeId);
    const QString edge = InterviewLanguageCatalog::isMainNode(edgeNodeId) ? QString() : nodeId;
    const QString key = cacheKey(m_apiOrigin, nodeId, locale);
    const std::shared_ptr<InterviewLanguageCatalogCacheState> state = m_state;
    const std::weak_ptr<int> alive = m_lifetime;
    const quint64 generation = ++state->generations[key];

    std::optional<InterviewLanguagesApiModel> fresh;
    std::exception_ptr failure;
    try {
        // no object to guard: the repository is read only while `alive` says it is there
        auto outcome = co_await awaitWithTimeout(m_clock, m_api.getInterviewLanguages(locale, edge), m_timeout);
        if (!outcome) {
            throw TimeoutException(QStringLiteral("Interview language catalog request timed out"));
        }
        if (outcome->isError()) {
            failure = outcome->error();
        } else if (outcome->value().nodeId != nodeId) {
            throw FormatException(QStringLiteral("language catalog node mismatch"));
        } else {
            fresh = std::move(*outcome).value();
        }
    } catch (...) { // no object to guard: it keeps the failure; the repository is read only while `alive` says it is there
        failure = std::current_exception();
    }
    if (failure && isProgrammingError(failure)) {
        // A reply the reader could not even type-check.
        failure = std::make_exception_ptr(FormatException(QStringLiteral("invalid language catalog response")));
    }
    if (alive.expired()) {
        co_return LoadResult::error(StateException(QStringLiteral("Interview language catalog repository disposed")));
    }

    if (fresh) {
        if (state->generations.value(key) == generation) {
            InterviewLanguageCatalog catalog = toDomain(*fresh);
            state->catalogs.insert(key, catalog);
            try {
                commit(key, generation, *fresh);
            } catch (const std::exception &) {
                qCWarning(lcInterviewLanguageCatalogRepository).noquote()
                    << "Interview language catalog persistence failed:" << exceptionText(std::current_exception());
            }
            co_return LoadResult::ok(InterviewLanguageCatalogLoad{std::move(catalog), nullptr});
        }
        // A newer load has begun: it decides what is cached.
        if (auto cached = readCached(key, nodeId)) {
            co_return LoadResult::ok(InterviewLanguageCatalogLoad{std::move(*cached), nullptr});
        }
        co_return LoadResult::error(StaleInterviewLanguageCatalogException());
    }

    const std::optional<ApiError> apiError = apiErrorOf(failure);
    if (apiError) {
        const int status = apiError->httpStatusCode();
        if (status == 200 || (status >= 400 && status <= 499 && status != 404)) {
            co_return LoadResult::error(failure);
        }
    }
    if (isFormatError(failure)) {
        qCWarning(lcInterviewLanguageCatalogRepository).noquote()
            << "Interview language catalog contract violation:" << exceptionText(failure);
    }
    const bool notFound = apiError && apiError->httpStatusCode() == 404;
    if (auto cached = readCached(key, nodeId); cached && (!notFound || cached->sources.isEmpty())) {
        co_return LoadResult::ok(InterviewLanguageCatalogLoad{std::move(*cached), failure});
    }
    co_return LoadResult::ok(InterviewLanguageCatalogLoad{InterviewLanguageCatalog::fallback(locale, nodeId), failure});
}

std::optional<InterviewLanguageCatalog> InterviewLanguageCatalogRepository::readCached(const QString &key,
                                                                                      const QString &nodeId)
{
    const auto memory = m_state->catalogs.constFind(key);
    if (memory != m_state->catalogs.constEnd()) {
        return *memory;
    }
    std::optional<QString> text;
    try {
        text = m_store.getString(key);
    } catch (const std::exception &) {
        qCWarning(lcInterviewLanguageCatalogRepository).noquote()
            << "Interview language catalog cache unreadable:" << exceptionText(std::current_exception());
        return std::nullopt;
    }
    if (!text) {
        return std::nullopt;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcInterviewLanguageCatalogRepository).noquote()
            << "Invalid interview language catalog cache:" << error.errorString();
        return std::nullopt;
    }
    if (!doc.isObject()) {
        return std::nullopt;
    }
    try {
        const InterviewLanguagesApiModel model = InterviewLanguagesApiModel::fromJson(doc.object());
        if (model.nodeId != nodeId) {
            return std::nullopt;
        }
        return toDomain(model);
    } catch (const FormatException &e) {
        qCWarning(lcInterviewLanguageCatalogRepository).noquote()
            << "Invalid interview language catalog cache:" << e.toString();
        return std::nullopt;
    }
}

bool InterviewLanguageCatalogRepository::commit(const QString &key, quint64 generation,
                                                const InterviewLanguagesApiModel &model)
{
    if (m_state->generations.value(key) != generation) {
        return false;
    }
    if (!m_store.setString(key, QString::fromUtf8(model.toJson()))) {
        throw StateException(QStringLiteral("Language catalog cache write failed"));
    }
    return m_state->generations.value(key) == generation;
}

} // namespace vq
