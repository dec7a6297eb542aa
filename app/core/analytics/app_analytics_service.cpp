#include "app_analytics_service.h"

#include "analytics_logging.h"

#include "build_config.h"
#include "api/api_origin.h"
#include "utils/guarded.h"
#include "utils/signal_wait.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>

#include <cmath>
#include <memory>

namespace vq {

namespace {

const QString kScreen = QStringLiteral("screen");

bool holdsSensitiveFragment(const QString &lowerKey)
{
    static const QStringList fragments {
        QStringLiteral("phone"),
        QStringLiteral("email"),
        QStringLiteral("token"),
        QStringLiteral("jwt"),
        QStringLiteral("captcha"),
        QStringLiteral("ticket"),
        QStringLiteral("randstr"),
        QStringLiteral("receipt"),
        QStringLiteral("transaction"),
        QStringLiteral("sourceid"),
        QStringLiteral("source_id"),
        QStringLiteral("url"),
        QStringLiteral("file"),
        QStringLiteral("path"),
        QStringLiteral("prompt"),
        QStringLiteral("answer"),
        QStringLiteral("question"),
        QStringLiteral("transcript"),
        QStringLiteral("stack"),
        QStringLiteral("exception"),
    };
    return std::any_of(fragments.cbegin(), fragments.cend(), [&lowerKey](const QString &f) { return lowerKey.contains(f); });
}

std::optional<QJsonValue> sanitizedText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 256) {
        return std::nullopt;
    }
    return QJsonValue(trimmed);
}

std::optional<QJsonValue> sanitizedNumber(double number)
{
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return QJsonValue(number);
}

// A value that may be sent, or none.
std::optional<QJsonValue> sanitizedValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return sanitizedText(value.toString());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QJsonValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        return number <= qulonglong(std::numeric_limits<qint64>::max()) ? std::optional(QJsonValue(qint64(number))) : std::nullopt;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sanitizedNumber(value.toDouble());
    case QMetaType::QJsonValue: {
        const QJsonValue json = value.toJsonValue();
        if (json.isString()) {
            return sanitizedText(json.toString());
        }
        if (json.isBool()) {
            return json;
        }
        if (json.isDouble()) {
            return json.toVariant().typeId() == QMetaType::LongLong ? std::optional(json) : sanitizedNumber(json.toDouble());
        }
        return std::nullopt;
    }
    default:
        // none, lists, maps and every other kind of object
        return std::nullopt;
    }
}

QCoro::Task<HeaderList> analyticsHeadersTask(AnalyticsIdentityService *identity, QPointer<AnalyticsContextProvider> context)
{
    if (!context) {
        co_return HeaderList {};
    }
    co_return analyticsRequestHeaders(*identity, *context);
}

} // namespace

OrderedJsonObject sanitizeAnalyticsProperties(const AnalyticsProperties &properties)
{
    OrderedJsonObject sanitized;
    for (const auto &[rawKey, value] : properties) {
        const QString key = rawKey.trimmed();
        if (key.isEmpty() || holdsSensitiveFragment(key.toLower())) {
            continue;
        }
        if (const auto kept = sanitizedValue(value)) {
            sanitized.set(key, *kept);
        }
    }
    return sanitized;
}

AppAnalyticsService::~AppAnalyticsService() = default;

QCoro::Task<bool> AppAnalyticsService::trackScreenViewed(const QString &screen, const std::optional<QString> &previousScreen)
{
    AnalyticsProperties properties { { kScreen, screen } };
    if (previousScreen) {
        properties.append({ QStringLiteral("previous_screen"), *previousScreen });
    }
    return track(QStringLiteral("screen_viewed"), std::move(properties));
}

QCoro::Task<bool> AppAnalyticsService::trackInterviewAction(
    const QString &action, const QString &interviewMode, const AnalyticsProperties &properties, const std::optional<QString> &result)
{
    AnalyticsProperties all { { QStringLiteral("action"), action }, { QStringLiteral("interview_mode"), interviewMode } };
    if (result) {
        all.append({ QStringLiteral("result"), *result });
    }
    all += properties;
    return track(QStringLiteral("interview_action"), std::move(all));
}

QCoro::Task<bool> AppAnalyticsService::trackPurchaseAction(const QString &action, const std::optional<QString> &paymentMethod,
    const std::optional<QString> &planId, const std::optional<QString> &result, const AnalyticsProperties &properties)
{
    AnalyticsProperties all { { kScreen, QStringLiteral("checkout") }, { QStringLiteral("action"), action } };
    if (paymentMethod) {
        all.append({ QStringLiteral("payment_method"), *paymentMethod });
    }
    if (planId) {
        all.append({ QStringLiteral("plan_id"), *planId });
    }
    if (result) {
        all.append({ QStringLiteral("result"), *result });
    }
    all += properties;
    return track(QStringLiteral("purchase_action"), std::move(all));
}

QCoro::Task<bool> AppAnalyticsService::trackAuthAction(const QString &action, const std::optional<QString> &result)
{
    AnalyticsProperties all {
        { kScreen, QStringLiteral("sign_in") },
        { QStringLiteral("screen_ui_component"), QStringLiteral("sign_in_form") },
        { QStringLiteral("auth_method"), QStringLiteral("sms") },
        { QStringLiteral("action"), action },
    };
    if (result) {
        all.append({ QStringLiteral("result"), *result });
    }
    return track(QStringLiteral("auth_action"), std::move(all));
}

UmamiAnalyticsConfig UmamiAnalyticsConfig::fromSettings()
{
    UmamiAnalyticsConfig config;
    config.endpoint = QUrl(QStringLiteral(VQ_ANALYTICS_ENDPOINT));
    config.website = QStringLiteral(VQ_ANALYTICS_WEBSITE_ID);
    config.hostname = ApiOrigin::fromBuildConfig().host();
    return config;
}

UmamiAppAnalyticsService::UmamiAppAnalyticsService(AnalyticsIdentityService &identity, AnalyticsContextProvider &context,
    AppDeviceInfoProvider &deviceInfo, AppInfoProvider &appInfo, UmamiAnalyticsConfig config, QNetworkAccessManager &network, Clock &clock,
    QObject *parent)
    : QObject(parent)
    , m_identity(identity)
    , m_context(context)
    , m_deviceInfo(deviceInfo)
    , m_appInfo(appInfo)
    , m_config(std::move(config))
    , m_network(network)
    , m_clock(clock)
{ }

QCoro::Task<bool> UmamiAppAnalyticsService::track(QString eventName, AnalyticsProperties properties)
{
    if (!m_config.enabled) {
        co_return false;
    }
    const QString anonymousId = m_identity.getOrCreateAnonymousId();
    const std::optional<QString> distinctId = m_identity.getAnalyticsDistinctId();

    QString screen;
    for (const auto &[key, value] : std::as_const(properties)) {
        if (key.trimmed() == kScreen && value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
            screen = value.toString().trimmed();
        }
    }
    if (screen.isEmpty()) {
        screen = m_context.screen().value_or(QString());
    }
    if (screen.isEmpty()) {
        screen = QStringLiteral("unknown");
    }

    AnalyticsProperties all {
        { QStringLiteral("schema_version"), QStringLiteral("app_v1") },
        { QStringLiteral("event_name"), eventName },
        { QStringLiteral("event_origin"), QStringLiteral("app") },
        { QStringLiteral("anonymous_id"), anonymousId },
        { QStringLiteral("auth_state"), distinctId ? QStringLiteral("authenticated") : QStringLiteral("anonymous") },
    };
    if (distinctId) {
        all.append({ QStringLiteral("analytics_distinct_id"), *distinctId });
    }
    all.append({ kScreen, screen });
    if (const auto &section = m_context.screenSection()) {
        all.append({ QStringLiteral("screen_section"), *section });
    }

    try {
        const AppInfoSnapshot info = co_await guarded(this, m_appInfo.getAppInfo());
        all.append({ QStringLiteral("app_version"), info.version });
        all.append({ QStringLiteral("build_number"), info.buildNumberText });
        if (info.platform != QStringLiteral("unknown")) {
            all.append({ QStringLiteral("app_platform"), info.platform });
            all.append({ QStringLiteral("os_name"), info.platform });
        }
    } catch (const std::exception &) {
        // The event goes out without the app properties.
    }
    const AppDeviceInfo device = co_await guarded(this, bestEffortAppDeviceInfo(m_deviceInfo, m_clock));
    const auto deviceProperties = device.toAnalyticsProperties();
    for (auto it = deviceProperties.cbegin(); it != deviceProperties.cend(); ++it) {
        all.append({ it.key(), it.value() });
    }
    all += properties;

    QString urlBase = m_config.urlBase;
    while (urlBase.endsWith(QLatin1Char('/'))) {
        urlBase.chop(1);
    }
    // The collector's documented key order, the properties in the order they were gathered.
    const OrderedJsonObject payload = OrderedJsonObject()
                                            .add(QStringLiteral("website"), m_config.website)
                                            .add(QStringLiteral("hostname"), m_config.hostname)
                                            .add(QStringLiteral("url"), urlBase + QLatin1Char('/') + screen)
                                            .add(QStringLiteral("name"), eventName)
                                            .add(QStringLiteral("id"), distinctId.value_or(anonymousId))
                                            .addRaw(QStringLiteral("data"), sanitizeAnalyticsProperties(all));
    const OrderedJsonObject event
        = OrderedJsonObject().add(QStringLiteral("type"), QStringLiteral("event")).addRaw(QStringLiteral("payload"), payload);
    co_return co_await post(eventName, event.toJson());
}

QCoro::Task<bool> UmamiAppAnalyticsService::post(QString eventName, QByteArray body)
{
    const QNetworkRequest request = makeNetworkRequest(m_config.endpoint, { { "Content-Type", "application/json" } });
    const ReplyOwner reply(sendOnce(m_network, request, "POST", body));
    bool answered = reply->isFinished();
    if (!answered) {
        answered = co_await guarded(this, waitForSignal(m_clock, reply.get(), &QNetworkReply::finished, answerTimeout));
    }
    if (!reply.get()) {
        co_return false;
    }
    if (!answered) {
        reply->abort();
        qCDebug(lcUmamiAppAnalyticsService).noquote() << "App analytics event failed:" << eventName << "(no answer within 3 s)";
        co_return false;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(reply->error()) || !status.isValid()) {
        qCDebug(lcUmamiAppAnalyticsService).noquote() << "App analytics event failed:" << eventName << transportErrorText(*reply.get());
        co_return false;
    }
    const int statusCode = status.toInt();
    if (statusCode < 200 || statusCode > 299) {
        qCDebug(lcUmamiAppAnalyticsService).noquote() << "App analytics event failed:" << eventName << "HTTP status" << statusCode;
        co_return false;
    }
    co_return true;
}

HeaderList analyticsRequestHeaders(AnalyticsIdentityService &identity, const AnalyticsContextProvider &context)
{
    HeaderList headers { { "X-Analytics-Anonymous-Id", identity.getOrCreateAnonymousId().toUtf8() } };
    headers += context.requestHeaders();
    return headers;
}

BaseApiClient::AnalyticsHeadersProvider makeAnalyticsHeadersProvider(AnalyticsIdentityService &identity, AnalyticsContextProvider &context)
{
    return
        [identity = &identity, context = QPointer<AnalyticsContextProvider>(&context)] { return analyticsHeadersTask(identity, context); };
}

} // namespace vq
