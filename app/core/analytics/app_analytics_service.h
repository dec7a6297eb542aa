#pragma once

#include "analytics_context_provider.h"
#include "analytics_identity_service.h"

#include "api/api_client.h"
#include "app_info/app_info.h"
#include "utils/clock.h"
#include "utils/guarded.h"
#include "utils/ordered_json.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>
#include <utility>

namespace vq {

// Event properties in the order given; a later entry replaces the value of an earlier one with the
// same key, which keeps its place.
using AnalyticsProperties = QList<std::pair<QString, QVariant>>;

// The properties as sent: keys trimmed; a key holding any of the fragments "phone", "email",
// "token", "jwt", "captcha", "ticket", "randstr", "receipt", "transaction", "sourceid", "source_id",
// "url", "file", "path", "prompt", "answer", "question", "transcript", "stack", "exception" (in any
// letter case) is dropped, and so is every value other than a boolean, a finite number or a text
// that, trimmed, has 1 to 256 characters. The keys keep their order.
OrderedJsonObject sanitizeAnalyticsProperties(const AnalyticsProperties &properties);

// Usage analytics: one fire-and-forget event per user action. Every operation yields true when the
// collector accepted the event; callers never wait for it, and nothing ever fails a caller.
class AppAnalyticsService
{
public:
    virtual ~AppAnalyticsService();

    virtual QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties = {}) = 0;

    // "screen_viewed" with `screen` and `previous_screen` when given.
    QCoro::Task<bool> trackScreenViewed(const QString &screen, const std::optional<QString> &previousScreen = std::nullopt);
    // "interview_action" with `action`, `interview_mode`, `result` when given, then `properties`.
    QCoro::Task<bool> trackInterviewAction(const QString &action, const QString &interviewMode, const AnalyticsProperties &properties = {},
        const std::optional<QString> &result = std::nullopt);
    // "purchase_action" with `screen` "checkout", `action`, `payment_method`, `plan_id` and `result`
    // each when given, then `properties` (which may replace the screen).
    QCoro::Task<bool> trackPurchaseAction(const QString &action, const std::optional<QString> &paymentMethod = std::nullopt,
        const std::optional<QString> &planId = std::nullopt, const std::optional<QString> &result = std::nullopt,
        const AnalyticsProperties &properties = {});
    // "auth_action" on the sign-in form (SMS) with `action` and `result` when given.
    QCoro::Task<bool> trackAuthAction(const QString &action, const std::optional<QString> &result = std::nullopt);

    // Stands for the service in the waits of those who report to it after a wait that may outlive
    // their page (guarded.h): it goes with the service.
    [[nodiscard]] const QObject *life() const { return &m_life; }

private:
    QObject m_life;
};

// Where and as what events are sent.
struct UmamiAnalyticsConfig {
    bool enabled = true;
    // The collector's "/api/share" URL.
    QUrl endpoint;
    QString website;
    // The product's host name (the API host).
    QString hostname;
    QString urlBase = QStringLiteral("/app");

    // This build's collector, website and host name.
    static UmamiAnalyticsConfig fromSettings();
};

// Sends each event as one JSON POST in the event format of the Umami analytics server, waiting at
// most 3 s for the answer (a late answer is dropped). Failures are logged at the fine level as
// "App analytics event failed: <name>"; nothing is retried or queued.
class UmamiAppAnalyticsService final : public QObject, public AppAnalyticsService
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds answerTimeout { 3'000 };

    UmamiAppAnalyticsService(AnalyticsIdentityService &identity, AnalyticsContextProvider &context, AppDeviceInfoProvider &deviceInfo,
        AppInfoProvider &appInfo, UmamiAnalyticsConfig config, QNetworkAccessManager &network, Clock &clock, QObject *parent = nullptr);

    QCoro::Task<bool> track(QString eventName, AnalyticsProperties properties = {}) override;

private:
    QCoro::Task<bool> post(QString eventName, QByteArray body);

    AnalyticsIdentityService &m_identity;
    AnalyticsContextProvider &m_context;
    AppDeviceInfoProvider &m_deviceInfo;
    AppInfoProvider &m_appInfo;
    UmamiAnalyticsConfig m_config;
    QNetworkAccessManager &m_network;
    Clock &m_clock;
    GoneMark m_gone{this};
};

// The analytics request headers of every cloud API call: "X-Analytics-Anonymous-Id", then the
// context's headers.
HeaderList analyticsRequestHeaders(AnalyticsIdentityService &identity, const AnalyticsContextProvider &context);
// The same as the API client's provider slot.
BaseApiClient::AnalyticsHeadersProvider makeAnalyticsHeadersProvider(AnalyticsIdentityService &identity, AnalyticsContextProvider &context);

} // namespace vq
