#include "fake_cloud_mock_prep.h"

#include "fake_cloud_user.h"

#include <algorithm>

namespace vq::test {

namespace {

QJsonObject tierJson(const QString &id, const QString &label, qint64 points, bool freeQuota)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("points"), points}, {QStringLiteral("free_quota"), freeQuota}};
}

bool isPositiveInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger()) && value.toInteger() >= 1;
}

QJsonValue orNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The next status of a course: its first entry, removed unless it is the last.
void step(QString &status, QStringList &course)
{
    if (course.isEmpty()) {
        return;
    }
    status = course.size() > 1 ? course.takeFirst() : course.first();
}

qint64 idParam(const Exchange &exchange)
{
    return exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
}

} // namespace

QJsonArray FakeMockPrepCloud::defaultTiers()
{
    return {tierJson(QStringLiteral("free"), QStringLiteral("免费体验"), 0, true), tierJson(QStringLiteral("general"), QStringLiteral("普通"), 30, false),
            tierJson(QStringLiteral("good"), QStringLiteral("进阶"), 80, false), tierJson(QStringLiteral("best"), QStringLiteral("旗舰"), 150, false)};
}

qint64 FakeMockPrepCloud::addPlan(const QString &status, qint64 ctime, const QString &resumeTitle, const QString &jdTitle, const QString &account)
{
    Plan plan;
    plan.id = m_nextPlan++;
    plan.account = account;
    plan.status = status;
    plan.ctime = ctime;
    plan.resumeTitle = resumeTitle;
    plan.jdTitle = jdTitle;
    plan.topics = {QStringLiteral("项目深挖"), QStringLiteral("系统设计"), QStringLiteral("团队协作")};
    m_plans.insert(plan.id, plan);
    return plan.id;
}

qint64 FakeMockPrepCloud::addSession(qint64 planId, const QString &status, qint64 done, qint64 total, bool continuable)
{
    Session session;
    session.id = m_nextSession++;
    session.planId = planId;
    session.status = status;
    session.objectivesDone = done;
    session.objectivesTotal = total;
    session.continuable = continuable;
    m_sessions.insert(session.id, session);
    m_plans[planId].sessionId = session.id;
    return session.id;
}

FakeMockPrepCloud::Plan &FakeMockPrepCloud::makeProtocol(Fit &fit)
{
    if (fit.protocolId == 0) {
        Plan plan;
        plan.id = m_nextPlan++;
        plan.fitId = fit.id;
        plan.account = fit.account;
        plan.status = QStringLiteral("queued");
        plan.course = m_protocolReads;
        plan.ctime = ++m_clockMs;
        plan.resumeTitle = QStringLiteral("简历分析 ") + QString::number(fit.resumeAnalysisAttemptId);
        plan.jdTitle = QStringLiteral("职位分析 ") + QString::number(fit.jdAttemptId);
        plan.topics = {QStringLiteral("项目深挖"), QStringLiteral("系统设计"), QStringLiteral("团队协作")};
        fit.protocolId = plan.id;
        m_plans.insert(plan.id, plan);
    }
    return m_plans[fit.protocolId];
}

QJsonObject FakeMockPrepCloud::planJson(const Plan &plan) const
{
    QJsonValue continuation(QJsonValue::Null);
    if (const auto it = m_sessions.constFind(plan.sessionId); it != m_sessions.constEnd()) {
        continuation = QJsonObject{{QStringLiteral("session_id"), it->id},
                                   {QStringLiteral("session_status"), it->status},
                                   {QStringLiteral("objectives_done"), it->objectivesDone},
                                   {QStringLiteral("objectives_total"), it->objectivesTotal},
                                   {QStringLiteral("continuable"), it->continuable}};
    }
    return {{QStringLiteral("attempt_id"), plan.id},         {QStringLiteral("status"), plan.status},
            {QStringLiteral("ctime"), plan.ctime},           {QStringLiteral("resume_title"), orNull(plan.resumeTitle)},
            {QStringLiteral("jd_title"), orNull(plan.jdTitle)}, {QStringLiteral("continuation"), continuation}};
}

QJsonObject FakeMockPrepCloud::protocolJson(const Plan &plan) const
{
    const Fit fit = m_fits.value(plan.fitId);
    QJsonObject json{{QStringLiteral("attempt_id"), plan.id},
                     {QStringLiteral("source_fit_attempt_id"), plan.fitId},
                     {QStringLiteral("status"), plan.status},
                     {QStringLiteral("tier_id"), fit.tier},
                     {QStringLiteral("error_code"), QJsonValue(QJsonValue::Null)},
                     {QStringLiteral("error_message"), QJsonValue(QJsonValue::Null)}};
    if (plan.status == QLatin1String("succeeded")) {
        QJsonArray objectives;
        int index = 0;
        for (const QString &topic : plan.topics) {
            ++index;
            objectives.append(QJsonObject{{QStringLiteral("objective_id"), QStringLiteral("obj-") + QString::number(index)},
                                          {QStringLiteral("title"), topic},
                                          {QStringLiteral("opening_question"), QStringLiteral("请谈谈") + topic + QStringLiteral("。")},
                                          {QStringLiteral("priority"), QStringLiteral("high")}});
        }
        json.insert(QStringLiteral("plan"), QJsonObject{{QStringLiteral("objectives"), objectives}});
    }
    return json;
}

QJsonObject FakeMockPrepCloud::prepareJson(const Session &session, bool reused, bool trial) const
{
    QJsonObject json{{QStringLiteral("ws_url"), QStringLiteral("/api/mock-interview/session?session_id=") + QString::number(session.id)},
                     {QStringLiteral("session_id"), session.id},
                     {QStringLiteral("reused"), reused}};
    if (trial) {
        json.insert(QStringLiteral("onboarding_trial"), true);
    }
    return json;
}

namespace {

QString loginTokenOf(const RecordedRequest &request)
{
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

} // namespace

bool FakeMockPrepCloud::hasEndedTrial(const QString &account) const
{
    for (auto it = m_trialSessions.constBegin(); it != m_trialSessions.constEnd(); ++it) {
        const auto session = m_sessions.constFind(it.key());
        if (it.value() == account && session != m_sessions.constEnd() && session->status != QLatin1String("created")
            && session->status != QLatin1String("running")) {
            return true;
        }
    }
    return false;
}

QString FakeMockPrepCloud::accountOf(const RecordedRequest &request) const
{
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(loginTokenOf(request));
    return account ? account->userId : QString();
}

FakeMockPrepCloud::Plan *FakeMockPrepCloud::planOf(const Exchange &exchange, qint64 id)
{
    const auto it = m_plans.find(id);
    return it != m_plans.end() && it->account == accountOf(exchange.request()) ? &*it : nullptr;
}

void FakeMockPrepCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    cloud.route(Route::bearer("GET", QString::fromLatin1(configPath)), [this](Exchange &exchange) {
        exchange.respondOk(QJsonObject{{QStringLiteral("tiers"), m_tiers}, {QStringLiteral("free_quota_used"), m_freeQuotaUsed}});
    });

    const QStringList ensureKeys{QStringLiteral("resume_analysis_attempt_id"), QStringLiteral("jd_attempt_id"), QStringLiteral("request_id"),
                                 QStringLiteral("tier")};
    Route ensure = Route::bearer("POST", QString::fromLatin1(ensurePath), true);
    ensure.keyOrder = {{QString(), ensureKeys}};
    ensure.check = [ensureKeys](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), ensureKeys);
        const QJsonObject body = request.json().toObject();
        for (const char *key : {"resume_analysis_attempt_id", "jd_attempt_id"}) {
            if (body.contains(QLatin1String(key)) && !isPositiveInteger(body.value(QLatin1String(key)))) {
                problems.append(request.describe() + QStringLiteral(": ") + QLatin1String(key) + QStringLiteral(" is not a positive integer"));
            }
        }
        const QJsonValue requestId = body.value(QStringLiteral("request_id"));
        if (!requestId.isString() || requestId.toString().trimmed().isEmpty()) {
            problems.append(request.describe() + QStringLiteral(": request_id is not a non-blank text"));
        }
        return problems;
    };
    cloud.route(ensure, [this](Exchange &exchange) {
        const QJsonObject body = exchange.request().json().toObject();
        const QString requestId = body.value(QStringLiteral("request_id")).toString();
        const QString account = accountOf(exchange.request());
        ++m_creationRequests[requestId];
        bool cacheHit = true;
        const QString requestKey = account + QLatin1Char('\n') + requestId;
        qint64 id = m_fitByRequest.value(requestKey);
        if (id == 0) {
            cacheHit = false;
            Fit fit;
            fit.id = m_nextFit++;
            fit.requestId = requestId;
            fit.account = account;
            fit.resumeAnalysisAttemptId = body.value(QStringLiteral("resume_analysis_attempt_id")).toInteger();
            fit.jdAttemptId = body.value(QStringLiteral("jd_attempt_id")).toInteger();
            fit.tier = body.value(QStringLiteral("tier")).toString();
            fit.status = m_fitEnsureStatus;
            fit.course = m_fitReads;
            m_fits.insert(fit.id, fit);
            m_fitByRequest.insert(requestKey, fit.id);
            id = fit.id;
            if (fit.status == QLatin1String("succeeded")) {
                makeProtocol(m_fits[id]);
            }
            if (fit.tier == QLatin1String("free")) {
                m_freeQuotaUsed = true;
            }
        }
        if (m_dropsAfterCreating > 0) {
            --m_dropsAfterCreating;
            exchange.drop();
            return;
        }
        const Fit &fit = m_fits[id];
        exchange.respondOk(QJsonObject{{QStringLiteral("attempt_id"), fit.id}, {QStringLiteral("status"), fit.status}, {QStringLiteral("cache_hit"), cacheHit}});
    });

    cloud.route(Route::bearer("GET", QString::fromLatin1(fitPath)), [this](Exchange &exchange) {
        const auto it = m_fits.find(idParam(exchange));
        if (it == m_fits.end() || it->account != accountOf(exchange.request())) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("fit attempt not found"));
            return;
        }
        step(it->status, it->course);
        if (it->status == QLatin1String("succeeded")) {
            makeProtocol(*it);
        }
        exchange.respondOk(QJsonObject{{QStringLiteral("attempt_id"), it->id},
                                       {QStringLiteral("status"), it->status},
                                       {QStringLiteral("tier_id"), it->tier},
                                       {QStringLiteral("error_code"), QJsonValue(QJsonValue::Null)},
                                       {QStringLiteral("error_message"), QJsonValue(QJsonValue::Null)}});
    });

    cloud.route(Route::bearer("GET", QString::fromLatin1(protocolPath)), [this](Exchange &exchange) {
        const auto it = m_fits.find(idParam(exchange));
        if (it == m_fits.end() || it->protocolId == 0 || it->account != accountOf(exchange.request())) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("protocol attempt not found"));
            return;
        }
        Plan &plan = m_plans[it->protocolId];
        step(plan.status, plan.course);
        exchange.respondOk(protocolJson(plan));
    });

    Route plans = Route::bearer("GET", QString::fromLatin1(plansPath));
    plans.query = {QStringLiteral("page")};
    plans.requiredQuery = {QStringLiteral("page")};
    cloud.route(plans, [this](Exchange &exchange) {
        const QString account = accountOf(exchange.request());
        for (Plan &plan : m_plans) {
            if (plan.account == account) {
                step(plan.status, plan.listCourse);
            }
        }
        for (Session &session : m_sessions) {
            if (m_plans.value(session.planId).account == account) {
                step(session.status, session.listCourse);
            }
        }
        QList<const Plan *> ordered;
        for (const Plan &plan : m_plans) {
            if (plan.account == account) {
                ordered.append(&plan);
            }
        }
        std::stable_sort(ordered.begin(), ordered.end(), [](const Plan *a, const Plan *b) { return a->ctime > b->ctime; });
        const int page = std::max(1, exchange.request().queryValue(QStringLiteral("page")).toInt());
        QJsonArray attempts;
        for (qsizetype i = qsizetype(page - 1) * plansPerPage; i < ordered.size() && i < qsizetype(page) * plansPerPage; ++i) {
            attempts.append(planJson(*ordered[i]));
        }
        const qint64 totalPages = (ordered.size() + plansPerPage - 1) / plansPerPage;
        exchange.respondOk(QJsonObject{{QStringLiteral("attempts"), attempts}, {QStringLiteral("total_pages"), totalPages}});
    });

    Route prepare = Route::bearer("POST", QString::fromLatin1(preparePath), true);
    prepare.keyOrder = {{QString(), {QStringLiteral("protocol_attempt_id"), QStringLiteral("request_id"), QStringLiteral("onboarding_trial")}}};
    prepare.check = [](const RecordedRequest &request) {
        QStringList problems;
        const QJsonObject body = request.json().toObject();
        if (!isPositiveInteger(body.value(QStringLiteral("protocol_attempt_id")))) {
            problems.append(request.describe() + QStringLiteral(": protocol_attempt_id is not a positive integer"));
        }
        for (const QString &key : body.keys()) {
            if (key != QLatin1String("protocol_attempt_id") && key != QLatin1String("request_id") && key != QLatin1String("onboarding_trial")) {
                problems.append(request.describe() + QStringLiteral(": unexpected key ") + key);
            }
        }
        if (body.contains(QStringLiteral("onboarding_trial")) && body.value(QStringLiteral("onboarding_trial")) != QJsonValue(true)) {
            problems.append(request.describe() + QStringLiteral(": onboarding_trial is sent only as true"));
        }
        return problems;
    };
    cloud.route(prepare, [this](Exchange &exchange) {
        const QJsonObject body = exchange.request().json().toObject();
        if (body.value(QStringLiteral("request_id")).isString()) {
            ++m_creationRequests[body.value(QStringLiteral("request_id")).toString()];
        }
        Plan *const it = planOf(exchange, body.value(QStringLiteral("protocol_attempt_id")).toInteger());
        if (!it) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("plan not found"));
            return;
        }
        if (it->status != QLatin1String("succeeded")) {
            exchange.respondBusinessError(412001, QStringLiteral("plan not ready"));
            return;
        }
        const bool trial = body.value(QStringLiteral("onboarding_trial")) == QJsonValue(true);
        if (const auto latest = m_sessions.constFind(it->sessionId);
            latest != m_sessions.constEnd() && (latest->status == QLatin1String("created") || latest->status == QLatin1String("running"))) {
            exchange.respondOk(prepareJson(*latest, true, trial));
            return;
        }
        const qint64 id = addSession(it->id, QStringLiteral("created"), 0, it->topics.size(), false);
        if (trial) {
            m_trialSessions.insert(id, accountOf(exchange.request()));
        }
        exchange.respondOk(prepareJson(m_sessions[id], false, trial));
    });

    Route resume = Route::bearer("POST", QString::fromLatin1(continuePath), true);
    resume.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), {QStringLiteral("from_session_id")});
        if (!isPositiveInteger(request.json().toObject().value(QStringLiteral("from_session_id")))) {
            problems.append(request.describe() + QStringLiteral(": from_session_id is not a positive integer"));
        }
        return problems;
    };
    cloud.route(resume, [this](Exchange &exchange) {
        const auto from = m_sessions.constFind(exchange.request().json().toObject().value(QStringLiteral("from_session_id")).toInteger());
        if (from == m_sessions.constEnd() || !planOf(exchange, from->planId)) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("session not found"));
            return;
        }
        const Session previous = *from;
        const qint64 id = addSession(previous.planId, QStringLiteral("created"), previous.objectivesDone, previous.objectivesTotal, false);
        exchange.respondOk(prepareJson(m_sessions[id], false, false));
    });

    cloud.route(Route::bearer("GET", QString::fromLatin1(sessionDetailPath)), [this](Exchange &exchange) {
        const auto it = m_sessions.constFind(idParam(exchange));
        if (it == m_sessions.constEnd() || !planOf(exchange, it->planId)) {
            exchange.respondBusinessError(notFoundBusinessCode, QStringLiteral("session not found"));
            return;
        }
        const bool finished = it->status != QLatin1String("created") && it->status != QLatin1String("running");
        exchange.respondOk(QJsonObject{{QStringLiteral("session_id"), it->id},
                                       {QStringLiteral("status"), it->status},
                                       {QStringLiteral("end_reason"), finished ? QJsonValue(QStringLiteral("user_stopped")) : QJsonValue(QJsonValue::Null)},
                                       {QStringLiteral("started_at_ms"), m_clockMs},
                                       {QStringLiteral("finished_at_ms"), finished ? QJsonValue(m_clockMs + 600'000) : QJsonValue(QJsonValue::Null)},
                                       {QStringLiteral("charged_points"), it->chargedPoints},
                                       {QStringLiteral("coverage"), QJsonArray()},
                                       {QStringLiteral("artifacts"), QJsonObject()}});
    });
}

void FakeMockPrepCloud::seedDemo(FakeCloud &cloud)
{
    // The demo plans are the demo account's (the accounts are seeded first); a new account has none.
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    const QString account = demo ? demo->userId : QString();
    // A ready plan whose last session covered three of its eight objectives and may be continued.
    const qint64 ready = addPlan(QStringLiteral("succeeded"), m_clockMs - 86'400'000, QStringLiteral("产品经理简历"), QStringLiteral("高级产品经理"), account);
    m_plans[ready].topics = {QStringLiteral("产品规划"), QStringLiteral("需求分析"), QStringLiteral("数据驱动"), QStringLiteral("跨团队协作"),
                             QStringLiteral("用户研究"), QStringLiteral("项目管理"), QStringLiteral("商业化"), QStringLiteral("职业规划")};
    const qint64 session = addSession(ready, QStringLiteral("ended"), 3, 8, true);
    m_sessions[session].chargedPoints = 30;
    // A plan still being generated, ready after three reads of the plan list.
    const qint64 generating = addPlan(QStringLiteral("running"), m_clockMs - 60'000, QStringLiteral("后端工程师简历"), QStringLiteral("资深后端工程师"), account);
    m_plans[generating].listCourse = {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")};
}

} // namespace vq::test
