#pragma once

#include "interview/api/interview_api.h"
#include "storage/preferences_store.h"
#include "interview/domain/interview_language_catalog.h"
#include "utils/clock.h"
#include "utils/result.h"

#include <QHash>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace vq {

class ApiOrigin;

// What the catalog repositories of one process share: the generation of the newest load and the
// newest catalog per cache key. Never cleared.
struct InterviewLanguageCatalogCacheState {
    QHash<QString, quint64> generations;
    QHash<QString, InterviewLanguageCatalog> catalogs;

    static std::shared_ptr<InterviewLanguageCatalogCacheState> processWide();
};

// Fetches the language catalog of a recognition node (the main node or one edge node) for a UI
// locale, validates it strictly, keeps the newest per node and locale in memory and in the
// preferences store, and falls back to the cached catalog or the built-in one, with the reason,
// when the server cannot be reached or answers nonsense. Of overlapping loads for one node and
// locale only the newest writes the cache.
class InterviewLanguageCatalogRepository
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{5000};
    static inline const QString cacheKeyPrefix = QStringLiteral("INTERVIEW_LANGUAGE_CATALOG_");

    // `apiOrigin` is the text of the API origin inside the cache key (see originText).
    InterviewLanguageCatalogRepository(InterviewApi &api, QString apiOrigin, PreferencesStore &store, Clock &clock,
                                       std::chrono::milliseconds timeout = defaultTimeout,
                                       std::shared_ptr<InterviewLanguageCatalogCacheState> state =
                                           InterviewLanguageCatalogCacheState::processWide());
    ~InterviewLanguageCatalogRepository();

    // `locale` is "zh-CN" or "en-US"; an absent or empty edge node id means the main node.
    // Business failures (HTTP 200 with a code) and client errors other than 404 come back as Error;
    // every other failure gives the cached or built-in catalog with the failure attached.
    QCoro::Task<Result<InterviewLanguageCatalogLoad>> load(QString locale, std::optional<QString> edgeNodeId);

    // scheme://host:port of the origin, the port always written.
    static QString originText(const ApiOrigin &origin);
    // The preference key of one origin, node and locale: the prefix and the base64url text (with
    // its "=" padding) of the JSON array [origin, node id, locale].
    static QString cacheKey(const QString &apiOrigin, const QString &nodeId, const QString &locale);

private:
    std::optional<InterviewLanguageCatalog> readCached(const QString &key, const QString &nodeId);
    // Writes the catalog under `key` unless a newer load has begun; whether this load is still the
    // newest afterwards. The store is synchronous, so commits of one key never overlap. Throws
    // StateException when the store refuses the write.
    bool commit(const QString &key, quint64 generation, const InterviewLanguagesApiModel &model);

    InterviewApi &m_api;
    QString m_apiOrigin;
    PreferencesStore &m_store;
    Clock &m_clock;
    std::chrono::milliseconds m_timeout;
    std::shared_ptr<InterviewLanguageCatalogCacheState> m_state;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace vq
