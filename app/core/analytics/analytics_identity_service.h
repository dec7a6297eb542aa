#pragma once

#include "storage/preferences_store.h"

#include <QString>

#include <optional>

namespace vq {

// The analytics identity: the anonymous id of the install ("anon_" + a UUID v4) and the analytics
// distinct id of the signed-in account, held in memory and in the preferences store. Storage
// failures are logged as warnings and never reach the caller; an anonymous id is always returned.
class AnalyticsIdentityService
{
public:
    static constexpr auto anonymousIdKey = "ANALYTICS_ANONYMOUS_ID";
    static constexpr auto distinctIdKey = "ANALYTICS_DISTINCT_ID";

    explicit AnalyticsIdentityService(PreferencesStore &store);

    // The anonymous id; created and stored on first need.
    QString getOrCreateAnonymousId();
    // A new anonymous id, kept and stored.
    QString rotateAnonymousId();
    // The distinct id from memory, else from the store.
    std::optional<QString> getAnalyticsDistinctId();
    // Keeps and stores `id` trimmed; an empty result changes nothing.
    void setAnalyticsDistinctId(const QString &id);
    void clearAnalyticsDistinctId();
    // After a logout: no distinct id and a new anonymous id, so later events cannot be joined to the
    // account's earlier ones.
    void resetForLogout();
    // How many logouts have reset the identity: an answer to a request sent before the last one
    // speaks for an account that has signed out since, whose distinct id is no longer this one's.
    [[nodiscard]] quint64 logouts() const { return m_logouts; }

private:
    static QString newAnonymousId();

    PreferencesStore &m_store;
    QString m_anonymousId;
    std::optional<QString> m_distinctId;
    quint64 m_logouts = 0;
};

} // namespace vq
