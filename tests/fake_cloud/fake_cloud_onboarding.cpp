#include "fake_cloud_onboarding.h"

namespace vq::test {

namespace {

// The body is an object with exactly `keys`, its "flow_version" the supported flow.
QStringList checkBody(const RecordedRequest &request, const QStringList &keys)
{
    const QString where = request.describe();
    QStringList problems = checkKeys(request.json(), where, keys);
    if (!request.json().isObject()) {
        return problems;
    }
    const QJsonObject object = request.json().toObject();
    if (object.value(QStringLiteral("flow_version")) != QJsonValue(QStringLiteral("resume_first_v1"))) {
        problems.append(where + QStringLiteral(": flow_version is not \"resume_first_v1\""));
    }
    return problems;
}

QJsonValue orNull(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject FakeOnboardingCloud::state() const
{
    return {{QStringLiteral("flow_version"), m_flowVersion},
            {QStringLiteral("eligible"), m_eligible},
            {QStringLiteral("show_onboarding"), m_showOnboarding},
            {QStringLiteral("dismissed_at"), orNull(m_dismissedAt)},
            {QStringLiteral("value_seen_at"), orNull(m_valueSeenAt)},
            {QStringLiteral("mock_started_at"), QJsonValue(QJsonValue::Null)}};
}

void FakeOnboardingCloud::install(FakeCloud &cloud)
{
    cloud.route(Route::bearer("GET", QString::fromLatin1(statePath)), [this](Exchange &exchange) { exchange.respondOk(state()); });

    Route dismiss = Route::bearer("POST", QString::fromLatin1(dismissPath), true);
    dismiss.check = [](const RecordedRequest &request) { return checkBody(request, {QStringLiteral("flow_version")}); };
    cloud.route(dismiss, [this](Exchange &exchange) {
        m_dismissedAt = ++m_clockMs;
        m_showOnboarding = false;
        exchange.respondOk(state());
    });

    Route valueSeen = Route::bearer("POST", QString::fromLatin1(valueSeenPath), true);
    valueSeen.keyOrder = {{QString(), {QStringLiteral("flow_version"), QStringLiteral("resume_analysis_attempt_id"), QStringLiteral("insight_kind")}}};
    valueSeen.check = [](const RecordedRequest &request) {
        QStringList problems = checkBody(request, {QStringLiteral("flow_version"), QStringLiteral("resume_analysis_attempt_id"),
                                                   QStringLiteral("insight_kind")});
        const QJsonObject body = request.json().toObject();
        const QJsonValue attempt = body.value(QStringLiteral("resume_analysis_attempt_id"));
        if (!attempt.isDouble() || attempt.toDouble() != double(attempt.toInteger()) || attempt.toInteger() < 1) {
            problems.append(request.describe() + QStringLiteral(": resume_analysis_attempt_id is not a positive integer"));
        }
        const QString kind = body.value(QStringLiteral("insight_kind")).toString();
        if (kind != QLatin1String("topic") && kind != QLatin1String("probe_map")) {
            problems.append(request.describe() + QStringLiteral(": insight_kind is neither \"topic\" nor \"probe_map\""));
        }
        return problems;
    };
    cloud.route(valueSeen, [this](Exchange &exchange) {
        m_valueSeenAt = ++m_clockMs;
        exchange.respondOk(state());
    });
}

void FakeOnboardingCloud::seedDemo(FakeCloud &cloud)
{
    Q_UNUSED(cloud);
    m_eligible = false;
    m_showOnboarding = false;
}

} // namespace vq::test
