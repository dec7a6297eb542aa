#include "analytics_identity_service.h"

#include "analytics_logging.h"

#include <QUuid>

namespace vq {

namespace {

const QString kAnonymousIdKey = QString::fromLatin1(AnalyticsIdentityService::anonymousIdKey);
const QString kDistinctIdKey = QString::fromLatin1(AnalyticsIdentityService::distinctIdKey);

// A write the store refused is as much a failure as one that threw.
void requireWritten(bool written)
{
    if (!written) {
        throw PreferencesStoreException(QStringLiteral("the store refused the write"));
    }
}

} // namespace

AnalyticsIdentityService::AnalyticsIdentityService(PreferencesStore &store)
    : m_store(store)
{ }

QString AnalyticsIdentityService::newAnonymousId()
{
    return QStringLiteral("anon_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString AnalyticsIdentityService::getOrCreateAnonymousId()
{
    if (!m_anonymousId.isEmpty()) {
        return m_anonymousId;
    }
    try {
        const std::optional<QString> stored = m_store.getString(kAnonymousIdKey);
        if (stored && !stored->isEmpty()) {
            m_anonymousId = *stored;
            return m_anonymousId;
        }
        m_anonymousId = newAnonymousId();
        requireWritten(m_store.setString(kAnonymousIdKey, m_anonymousId));
    } catch (const std::exception &) {
        qCWarning(lcAnalyticsIdentityService).noquote()
            << "Failed to read analytics anonymous id" << exceptionText(std::current_exception());
        if (m_anonymousId.isEmpty()) {
            m_anonymousId = newAnonymousId();
        }
    }
    return m_anonymousId;
}

QString AnalyticsIdentityService::rotateAnonymousId()
{
    m_anonymousId = newAnonymousId();
    try {
        requireWritten(m_store.setString(kAnonymousIdKey, m_anonymousId));
    } catch (const std::exception &) {
        qCWarning(lcAnalyticsIdentityService).noquote()
            << "Failed to persist rotated analytics anonymous id" << exceptionText(std::current_exception());
    }
    return m_anonymousId;
}

std::optional<QString> AnalyticsIdentityService::getAnalyticsDistinctId()
{
    if (m_distinctId && !m_distinctId->isEmpty()) {
        return m_distinctId;
    }
    try {
        const std::optional<QString> stored = m_store.getString(kDistinctIdKey);
        m_distinctId = stored && !stored->trimmed().isEmpty() ? std::optional(stored->trimmed()) : std::nullopt;
    } catch (const std::exception &) {
        qCWarning(lcAnalyticsIdentityService).noquote()
            << "Failed to read analytics distinct id" << exceptionText(std::current_exception());
    }
    return m_distinctId;
}

void AnalyticsIdentityService::setAnalyticsDistinctId(const QString &id)
{
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty()) {
        return;
    }
    m_distinctId = trimmed;
    try {
        requireWritten(m_store.setString(kDistinctIdKey, trimmed));
    } catch (const std::exception &) {
        qCWarning(lcAnalyticsIdentityService).noquote()
            << "Failed to persist analytics distinct id" << exceptionText(std::current_exception());
    }
}

void AnalyticsIdentityService::clearAnalyticsDistinctId()
{
    m_distinctId.reset();
    try {
        requireWritten(m_store.remove(kDistinctIdKey));
    } catch (const std::exception &) {
        qCWarning(lcAnalyticsIdentityService).noquote()
            << "Failed to clear analytics distinct id" << exceptionText(std::current_exception());
    }
}

void AnalyticsIdentityService::resetForLogout()
{
    ++m_logouts;
    clearAnalyticsDistinctId();
    rotateAnonymousId();
}

} // namespace vq
