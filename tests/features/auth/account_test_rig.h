#pragma once

// The account layer as the service registry wires it, over a fresh fake cloud: the API client
// with its analytics headers, the preferences service over an in-memory store and token store,
// the auth, user and account APIs and the auth repository. Analytics events are recorded instead
// of sent.

#include "api_test_rig.h"

#include "auth/data/auth_repository_impl.h"
#include "account/data/user_repository.h"
#include "account/api/account_api.h"
#include "auth/api/auth_api.h"
#include "account/api/user_api.h"
#include "storage/shared_preferences_service.h"
#include "qml/notifications/notification_manager.h"

#include "in_memory_secure_token_store.h"
#include "recording_notifications.h"

#include "fake_cloud_user.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QCoro/QCoroTimer>

#include <memory>

namespace vq::test {

// Keeps every event instead of sending it.
class RecordingAnalytics final : public AppAnalyticsService
{
public:
    struct Event {
        QString name;
        AnalyticsProperties properties;

        [[nodiscard]] QVariant value(const QString &key) const
        {
            for (const auto &[name, value] : properties) {
                if (name == key) {
                    return value;
                }
            }
            return {};
        }
    };

    QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties = {}) override
    {
        events.append({ eventName, properties });
        co_return true;
    }

    // The `action` of each auth_action event, with "/" and its result when it has one.
    [[nodiscard]] QStringList authActions() const
    {
        QStringList out;
        for (const Event &event : events) {
            if (event.name == QLatin1String("auth_action")) {
                const QVariant result = event.value(QStringLiteral("result"));
                out.append(event.value(QStringLiteral("action")).toString()
                    + (result.isValid() ? QStringLiteral("/") + result.toString() : QString()));
            }
        }
        return out;
    }

    // Every property value of every event, as text.
    [[nodiscard]] QString allText() const
    {
        QString out;
        for (const Event &event : events) {
            out += event.name;
            for (const auto &[name, value] : event.properties) {
                out += QLatin1Char(' ') + name + QLatin1Char('=') + value.toString();
            }
            out += QLatin1Char('\n');
        }
        return out;
    }

    QList<Event> events;
};

// The protected storage answering on a later turn of the event loop, as the system keychain does:
// whatever runs after a storage call has really waited for it. A call still on its way when the
// rig is torn down (a logout started by a 401 and not awaited) fails instead of touching it.
class YieldingSecureTokenStore final : public SecureTokenStore
{
public:
    explicit YieldingSecureTokenStore(InMemorySecureTokenStore &store)
        : m_store(store)
    { }
    ~YieldingSecureTokenStore() override { *m_alive = false; }

    QCoro::Task<std::optional<QString>> read() override;
    QCoro::Task<void> write(QString token) override;
    QCoro::Task<void> remove() override;

private:
    QCoro::Task<void> yield();

    InMemorySecureTokenStore &m_store;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

struct AccountRig {
    AccountRig()
        : storage(tokenStore)
        , preferencesService(api.preferences, storage)
        , authApi(*api.client)
        , userApi(*api.client)
        , accountApi(*api.client)
    {
        auth = makeRepository(*api.client);
    }

    // A repository over this rig's storage and APIs, installing its hooks into `client`.
    std::unique_ptr<AuthRepositoryImpl> makeRepository(BaseApiClient &client)
    {
        return std::make_unique<AuthRepositoryImpl>(authApi, preferencesService, client, api.identity, analytics);
    }

    FakeCloud &cloud() { return api.cloud; }
    FakeUserCloud &users() { return api.cloud.area<FakeUserCloud>(); }

    // Requests a code for `phone` with a passing captcha and signs in with it.
    Result<void> smsSignIn(const QString &phone = QStringLiteral("+8613800138000")) const
    {
        const auto requested = awaitTask(auth->requestSmsCode(phone, passingCaptcha()));
        if (!requested || requested->isError()) {
            return requested ? *requested : Result<void>::error(StateException(QStringLiteral("no answer")));
        }
        const auto login = awaitTask(auth->smsLogin(phone, QString::fromLatin1(FakeUserCloud::verificationCode)));
        return login ? *login : Result<void>::error(StateException(QStringLiteral("no answer")));
    }

    static CaptchaRequest passingCaptcha()
    {
        return { QString::fromLatin1(FakeUserCloud::validTicket), QString::fromLatin1(FakeUserCloud::validRandstr) };
    }

    // The last token the fake cloud handed out.
    QString lastToken() { return users().issuedTokens().isEmpty() ? QString() : users().issuedTokens().constLast(); }

    ApiRig api;
    // What the storage holds (tests read and script it here); the services reach it through
    // `storage`.
    InMemorySecureTokenStore tokenStore;
    YieldingSecureTokenStore storage;
    SharedPreferencesService preferencesService;
    RecordingAnalytics analytics;
    AuthApiImpl authApi;
    UserApiImpl userApi;
    AccountApiImpl accountApi;
    std::unique_ptr<AuthRepositoryImpl> auth;
};

} // namespace vq::test
