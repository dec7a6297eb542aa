#include "fake_cloud_onboarding.h"

#include "fake_cloud_mock_prep.h"
#include "fake_cloud_user.h"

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

void FakeOnboardingCloud::setEligible(bool eligible)
{
    m_defaults.eligible = eligible;
    for (AccountState &state : m_accounts) {
        state.eligible = eligible;
    }
}

void FakeOnboardingCloud::setShowOnboarding(bool show)
{
    m_defaults.showOnboarding = show;
    for (AccountState &state : m_accounts) {
        state.showOnboarding = show;
    }
}

void FakeOnboardingCloud::setShowOnboarding(const QString &account, bool show)
{
    touch(account).showOnboarding = show;
}

QJsonObject FakeOnboardingCloud::state(const QString &account) const
{
    const AccountState state = stateOf(account);
    return {{QStringLiteral("flow_version"), m_flowVersion},
            {QStringLiteral("eligible"), state.eligible},
            {QStringLiteral("show_onboarding"), state.showOnboarding},
            {QStringLiteral("dismissed_at"), orNull(state.dismissedAt)},
            {QStringLiteral("value_seen_at"), orNull(state.valueSeenAt)},
            {QStringLiteral("mock_started_at"), orNull(state.mockStartedAt)}};
}

QString FakeOnboardingCloud::accountOf(const RecordedRequest &request) const
{
    const QByteArray header = request.header("authorization");
    if (!m_cloud || !header.startsWith("Bearer ")) {
        return {};
    }
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(QString::fromUtf8(header.mid(7)));
    return account ? account->userId : QString();
}

FakeOnboardingCloud::AccountState &FakeOnboardingCloud::touch(const QString &account)
{
    if (!m_accounts.contains(account)) {
        m_accounts.insert(account, m_defaults);
    }
    return m_accounts[account];
}

void FakeOnboardingCloud::settleTrial(const QString &account)
{
    if (stateOf(account).mockStartedAt || !m_cloud->area<FakeMockPrepCloud>().hasEndedTrial(account)) {
        return;
    }
    AccountState &state = touch(account);
    state.mockStartedAt = ++m_clockMs;
    state.showOnboarding = false;
}

void FakeOnboardingCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    cloud.route(Route::bearer("GET", QString::fromLatin1(statePath)), [this](Exchange &exchange) {
        if (m_failingStateReads > 0) {
            --m_failingStateReads;
            exchange.respondJson(503, QJsonObject{{QStringLiteral("code"), 503}, {QStringLiteral("msg"), QStringLiteral("服务暂时不可用")}});
            return;
        }
        const QString account = accountOf(exchange.request());
        settleTrial(account);
        exchange.respondOk(state(account));
    });

    Route dismiss = Route::bearer("POST", QString::fromLatin1(dismissPath), true);
    dismiss.check = [](const RecordedRequest &request) { return checkBody(request, {QStringLiteral("flow_version")}); };
    cloud.route(dismiss, [this](Exchange &exchange) {
        const QString account = accountOf(exchange.request());
        AccountState &state = touch(account);
        state.dismissedAt = ++m_clockMs;
        state.showOnboarding = false;
        exchange.respondOk(this->state(account));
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
        const QString account = accountOf(exchange.request());
        touch(account).valueSeenAt = ++m_clockMs;
        exchange.respondOk(state(account));
    });
}

void FakeOnboardingCloud::seedDemo(FakeCloud &cloud)
{
    // The demo account is an established one; accounts signed up later get the flow.
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    AccountState &state = touch(demo ? demo->userId : QString());
    state.eligible = false;
    state.showOnboarding = false;
}

} // namespace vq::test
