#include "fake_cloud_analytics.h"

#include <QJsonArray>

namespace vq::test {

namespace {

const QStringList &forbiddenKeyFragments()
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
    return fragments;
}

bool isNonEmptyText(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

} // namespace

void FakeAnalyticsCollector::install(FakeCloud &cloud)
{
    Route route;
    route.method = "POST";
    route.path = QString::fromLatin1(path);
    route.auth = Auth::None;
    route.apiHeaders = false;
    route.jsonContentType = "application/json";
    // The collector's documented order; the common properties come before the caller's own.
    route.keyOrder = {
        { QString(), { QStringLiteral("type"), QStringLiteral("payload") } },
        { QStringLiteral("payload"),
            { QStringLiteral("website"), QStringLiteral("hostname"), QStringLiteral("url"), QStringLiteral("name"), QStringLiteral("id"),
                QStringLiteral("data") } },
        { QStringLiteral("payload.data"),
            { QStringLiteral("schema_version"), QStringLiteral("event_name"), QStringLiteral("event_origin"),
                QStringLiteral("anonymous_id"), QStringLiteral("auth_state"), QStringLiteral("analytics_distinct_id"),
                QStringLiteral("screen"), QStringLiteral("screen_section"), QStringLiteral("app_version"), QStringLiteral("build_number"),
                QStringLiteral("app_platform"), QStringLiteral("os_name") } },
    };
    route.check = [this](const RecordedRequest &request) { return checkEvent(request); };
    cloud.route(route, [this](Exchange &exchange) {
        m_events.append(exchange.request().json().toObject().value(QStringLiteral("payload")).toObject());
        exchange.respond(200, "{\"ok\":true}");
    });
}

QList<QJsonObject> FakeAnalyticsCollector::eventsNamed(const QString &name) const
{
    QList<QJsonObject> out;
    for (const auto &event : m_events) {
        if (event.value(QStringLiteral("name")).toString() == name) {
            out.append(event);
        }
    }
    return out;
}

QStringList FakeAnalyticsCollector::checkEvent(const RecordedRequest &request) const
{
    QStringList problems;
    const QJsonObject body = request.json().toObject();
    if (body.value(QStringLiteral("type")).toString() != QStringLiteral("event")) {
        problems.append(QStringLiteral("analytics event: type is not \"event\""));
    }
    if (body.keys() != QStringList { QStringLiteral("payload"), QStringLiteral("type") }) {
        problems.append(QStringLiteral("analytics event: keys are %1, expected payload and type").arg(body.keys().join(u',')));
    }
    const QJsonObject payload = body.value(QStringLiteral("payload")).toObject();
    const QStringList expectedKeys { QStringLiteral("data"), QStringLiteral("hostname"), QStringLiteral("id"), QStringLiteral("name"),
        QStringLiteral("url"), QStringLiteral("website") };
    if (payload.keys() != expectedKeys) {
        problems.append(QStringLiteral("analytics event: payload keys are %1").arg(payload.keys().join(u',')));
    }
    for (const auto &key : { QStringLiteral("hostname"), QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("website") }) {
        if (!isNonEmptyText(payload.value(key))) {
            problems.append(QStringLiteral("analytics event: payload.%1 is not a non-empty text").arg(key));
        }
    }
    if (!m_website.isEmpty() && payload.value(QStringLiteral("website")).toString() != m_website) {
        problems.append(QStringLiteral("analytics event: website is not the configured one"));
    }
    if (!payload.value(QStringLiteral("url")).toString().startsWith(QStringLiteral("/app/"))) {
        problems.append(QStringLiteral("analytics event: url does not start with /app/"));
    }
    const QJsonObject data = payload.value(QStringLiteral("data")).toObject();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        const QString key = it.key();
        const QString lower = key.toLower();
        for (const QString &fragment : forbiddenKeyFragments()) {
            if (lower.contains(fragment)) {
                problems.append(QStringLiteral("analytics event: property %1 may carry personal data").arg(key));
            }
        }
        if (key.trimmed() != key || key.isEmpty()) {
            problems.append(QStringLiteral("analytics event: property key \"%1\" is not trimmed").arg(key));
        }
        const QJsonValue value = it.value();
        const bool text = value.isString() && !value.toString().isEmpty() && value.toString().size() <= 256
            && value.toString().trimmed() == value.toString();
        if (!text && !value.isBool() && !value.isDouble()) {
            problems.append(QStringLiteral("analytics event: property %1 has a value of a kind never sent").arg(key));
        }
    }
    return problems;
}

} // namespace vq::test
