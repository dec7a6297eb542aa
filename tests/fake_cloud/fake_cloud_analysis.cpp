#include "fake_cloud_analysis.h"

#include "fake_cloud_user.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace vq::test {

namespace {

const QString kResumeAnalysisBase = QStringLiteral("/api/resume-analysis");

QJsonObject fakeTier(const QString &id, const QString &label, qint64 points, bool freeQuota)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}, {QStringLiteral("points"), points}, {QStringLiteral("free_quota"), freeQuota}};
}

QString bearerTokenOf(const RecordedRequest &request)
{
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

} // namespace

QJsonObject FakeAnalysisCloud::defaultConfig(bool freeQuotaUsed)
{
    return {{QStringLiteral("tiers"), QJsonArray{fakeTier(QStringLiteral("free"), QStringLiteral("免费体验"), 0, true),
                                                 fakeTier(QStringLiteral("general"), QStringLiteral("标准"), 20, false),
                                                 fakeTier(QStringLiteral("good"), QStringLiteral("深度"), 60, false),
                                                 fakeTier(QStringLiteral("best"), QStringLiteral("精准"), 120, false)}},
            {QStringLiteral("free_quota_used"), freeQuotaUsed}};
}

QJsonObject FakeAnalysisCloud::reportV5(const QList<Topic> &topics, const QString &impression)
{
    QJsonArray topicArray;
    for (const Topic &topic : topics) {
        QJsonArray questions;
        for (const QString &text : topic.questions) {
            questions.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("type"), QStringLiteral("深挖")}});
        }
        topicArray.append(QJsonObject{{QStringLiteral("title"), topic.title},
                                      {QStringLiteral("why"), QStringLiteral("简历里写得很满。")},
                                      {QStringLiteral("questions"), questions},
                                      {QStringLiteral("answer_points"), QJsonArray{QStringLiteral("讲清楚背景和取舍")}},
                                      {QStringLiteral("avoid"), QStringLiteral("不要只报指标。")},
                                      {QStringLiteral("evidence"), QJsonArray{QJsonObject{{QStringLiteral("source"), QStringLiteral("项目经历")},
                                                                                          {QStringLiteral("quote"), topic.title}}}}});
    }
    return {{QStringLiteral("schema_version"), 5},
            {QStringLiteral("impression"), impression},
            {QStringLiteral("topics"), topicArray},
            {QStringLiteral("knowledge_checklist"), QJsonArray{QStringLiteral("事务隔离级别"), QStringLiteral("缓存一致性")}}};
}

QJsonObject FakeAnalysisCloud::olderReport(const QString &heroTitle)
{
    return {{QStringLiteral("schema_version"), 4},
            {QStringLiteral("hero"), QJsonObject{{QStringLiteral("title"), heroTitle},
                                                 {QStringLiteral("subtitle"), QStringLiteral("面试官会这样读你的简历")},
                                                 {QStringLiteral("strongest_card"), QStringLiteral("高并发项目")},
                                                 {QStringLiteral("bottom_line"), QStringLiteral("证据够，表述要收")}}},
            {QStringLiteral("probe_map"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("性能优化")},
                                                                 {QStringLiteral("severity"), QStringLiteral("高")},
                                                                 {QStringLiteral("likely_questions"), QJsonArray{QStringLiteral("QPS 是怎么测的？")}}}}},
            {QStringLiteral("next_step"), QJsonObject{{QStringLiteral("title"), QStringLiteral("准备三个故事")},
                                                      {QStringLiteral("description"), QStringLiteral("每个都要有数据。")}}}};
}

QJsonObject FakeAnalysisCloud::detailedReportV5(bool withImpression)
{
    const auto question = [](const QString &text, const QString &type) {
        return QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("type"), type}};
    };
    const auto quote = [](const QString &source, const QString &text) {
        return QJsonObject{{QStringLiteral("source"), source}, {QStringLiteral("quote"), text}};
    };
    QJsonArray topics{
        QJsonObject{{QStringLiteral("title"), QStringLiteral("订单系统拆分")},
                    {QStringLiteral("why"), QStringLiteral("简历写了主导拆分，但没写团队规模和上线方式。")},
                    {QStringLiteral("answer_points"), QJsonArray{QStringLiteral("这里简历没写，面试前先想好：团队几个人、你负责哪一块"),
                                                                 QStringLiteral("讲清楚为什么先拆库存")}},
                    {QStringLiteral("avoid"), QStringLiteral("不要把团队的成果说成个人的。")},
                    {QStringLiteral("evidence"), QJsonArray{quote(QStringLiteral("工作经历 · 某电商"), QStringLiteral("「主导订单系统从单体拆分为微服务」"))}}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("性能指标")},
                    {QStringLiteral("why"), QStringLiteral("QPS 提升写得很满。")},
                    {QStringLiteral("answer_points"), QJsonArray{QStringLiteral("这里简历没写面试前想好:压测环境和口径")}}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("缓存一致性")},
                    {QStringLiteral("questions"), QJsonArray{question(QStringLiteral("缓存和数据库怎么保证一致？"), QStringLiteral("专业知识")),
                                                             question(QStringLiteral("如果双删失败了怎么办？"), QStringLiteral("挑战追问"))}},
                    {QStringLiteral("evidence"), QJsonArray{quote(QStringLiteral("项目经历"), QStringLiteral("“引入 Redis 缓存热点数据”")),
                                                            quote(QString(), QStringLiteral("\"命中率 95%\""))}}},
        QJsonObject{{QStringLiteral("title"), QStringLiteral("带新人")},
                    {QStringLiteral("questions"), QJsonArray{question(QStringLiteral("讲一次你带新人的经历。"), QStringLiteral("经历深挖")),
                                                             question(QStringLiteral("新人犯错你怎么处理？"), QStringLiteral("行为面"))}},
                    {QStringLiteral("answer_points"), QJsonArray{QStringLiteral("用一个具体的人和事来讲")}}},
    };
    QJsonArray checklist;
    const QStringList items{QStringLiteral("事务隔离级别"), QStringLiteral("MVCC"), QStringLiteral("索引失效"), QStringLiteral("Redis 持久化"),
                            QStringLiteral("缓存穿透"), QStringLiteral("消息幂等"), QStringLiteral("分布式锁"), QStringLiteral("CAP"),
                            QStringLiteral("限流算法"), QStringLiteral("服务熔断"), QStringLiteral("一致性哈希")};
    for (const QString &item : items) {
        checklist.append(item);
    }
    return {{QStringLiteral("schema_version"), 5},
            {QStringLiteral("impression"), withImpression ? QStringLiteral("项目经历扎实，但指标和个人贡献需要讲得更具体。") : QString()},
            {QStringLiteral("topics"), topics},
            {QStringLiteral("knowledge_checklist"), checklist}};
}

QJsonObject FakeAnalysisCloud::detailedOlderReport(bool withLimits)
{
    const auto reality = [](const QString &claim, const QString &gap) {
        return QJsonObject{{QStringLiteral("resume_quote"), QStringLiteral("主导") + claim},
                           {QStringLiteral("source_section"), QStringLiteral("工作经历")},
                           {QStringLiteral("what_it_claims"), claim},
                           {QStringLiteral("what_evidence_covers"), QStringLiteral("有上线时间")},
                           {QStringLiteral("the_gap"), gap},
                           {QStringLiteral("likely_reaction"), QStringLiteral("你具体做了哪一步？")},
                           {QStringLiteral("prep_answer"), QStringLiteral("准备一个数字")}};
    };
    QJsonObject report{
        {QStringLiteral("schema_version"), 4},
        {QStringLiteral("hero"), QJsonObject{{QStringLiteral("title"), QStringLiteral("资深后端工程师")},
                                             {QStringLiteral("subtitle"), QStringLiteral("面试官会这样读你的简历")},
                                             {QStringLiteral("strongest_card"), QStringLiteral("高并发订单系统")},
                                             {QStringLiteral("bottom_line"), QStringLiteral("证据够，表述要收")}}},
        {QStringLiteral("reality_check"), QJsonArray{reality(QStringLiteral("订单系统拆分"), QStringLiteral("团队规模没写")),
                                                     reality(QStringLiteral("性能提升 5 倍"), QStringLiteral("压测口径没写")),
                                                     reality(QStringLiteral("带领 5 人团队"), QStringLiteral("   "))}},
        {QStringLiteral("strong_cards"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("有上线数据")},
                                                                {QStringLiteral("evidence"), QJsonArray{QStringLiteral("QPS 800 → 5000")}},
                                                                {QStringLiteral("why_defensible"), QStringLiteral("有监控截图")},
                                                                {QStringLiteral("how_to_play"), QStringLiteral("先讲结果再讲过程")}}}},
        {QStringLiteral("consistency_flags"), QJsonArray{QJsonObject{{QStringLiteral("gap_type"), QStringLiteral("时间线")},
                                                                     {QStringLiteral("title"), QStringLiteral("两段经历重叠")},
                                                                     {QStringLiteral("detail"), QStringLiteral("2021 年有三个月重叠")}},
                                                         QJsonObject{{QStringLiteral("gap_type"), QStringLiteral("   ")},
                                                                     {QStringLiteral("title"), QString()},
                                                                     {QStringLiteral("align_action"), QStringLiteral("准备一句解释")}}}},
        {QStringLiteral("next_step"), QJsonObject{{QStringLiteral("title"), QStringLiteral("准备三个故事")},
                                                  {QStringLiteral("description"), QStringLiteral("每个都要有数据。")},
                                                  {QStringLiteral("primary_action"), QStringLiteral("写下订单拆分的时间线")},
                                                  {QStringLiteral("secondary_action"), QStringLiteral("找出压测报告")}}}};
    if (withLimits) {
        report.insert(QStringLiteral("limits"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("只看简历")},
                                                                       {QStringLiteral("description"), QStringLiteral("没有结合具体岗位")}},
                                                           QJsonObject{{QStringLiteral("description"), QStringLiteral("看不出沟通能力")}}});
    }
    return report;
}

qint64 FakeAnalysisCloud::addResumeAttempt(qint64 resumeId, const QString &status, QList<Topic> topics, int schema, const QString &account)
{
    return addAttempt(resumeId, status, schema == 5 ? reportV5(topics) : olderReport(QStringLiteral("资深后端工程师")), std::nullopt, account);
}

qint64 FakeAnalysisCloud::addAttempt(qint64 resumeId, const QString &status, const QJsonValue &report, std::optional<qint64> createdAt,
                                     const QString &account)
{
    const qint64 id = m_nextAttempt++;
    Attempt attempt;
    attempt.id = id;
    attempt.resumeId = resumeId;
    attempt.status = status;
    attempt.title = QStringLiteral("简历分析 #%1").arg(id);
    // Seeded attempts are a minute apart, older ones first.
    attempt.createdAt = createdAt.value_or(now() - 3'600'000 + id * 60'000);
    attempt.tierId = QStringLiteral("general");
    attempt.report = report;
    attempt.account = account;
    m_attempts.insert(id, attempt);
    return id;
}

qint64 FakeAnalysisCloud::now() const
{
    return m_nowMs ? m_nowMs() : QDateTime::currentMSecsSinceEpoch();
}

void FakeAnalysisCloud::setStatus(qint64 attemptId, const QString &status)
{
    Attempt &attempt = m_attempts[attemptId];
    attempt.status = status;
    attempt.course.clear();
}

void FakeAnalysisCloud::setCreatedCourse(QList<Step> course, const QJsonValue &report)
{
    m_createdCourse = std::move(course);
    m_createdReport = report;
}

void FakeAnalysisCloud::advance(Attempt &attempt) const
{
    const qint64 age = now() - attempt.createdAt;
    for (const Step &step : std::as_const(attempt.course)) {
        if (age >= step.afterMs) {
            attempt.status = step.status;
        }
    }
}

void FakeAnalysisCloud::advanceAll()
{
    for (Attempt &attempt : m_attempts) {
        advance(attempt);
    }
}

QJsonObject FakeAnalysisCloud::detailJson(const Attempt &attempt) const
{
    QJsonObject object{{QStringLiteral("attempt_id"), attempt.id},
                       {QStringLiteral("status"), attempt.status},
                       {QStringLiteral("resume_id"), attempt.resumeId},
                       {QStringLiteral("is_stale"), attempt.isStale}};
    if (attempt.tierId) {
        object.insert(QStringLiteral("tier_id"), *attempt.tierId);
    }
    if (attempt.status == QLatin1String("succeeded") && !attempt.report.isUndefined()) {
        object.insert(QStringLiteral("report"), attempt.report);
    }
    if (attempt.errorCode) {
        object.insert(QStringLiteral("error_code"), *attempt.errorCode);
    }
    if (attempt.errorMessage) {
        object.insert(QStringLiteral("error_message"), *attempt.errorMessage);
    }
    return object;
}

QJsonObject FakeAnalysisCloud::configTier(const QString &id) const
{
    for (const QJsonValue &tier : m_config.value(QStringLiteral("tiers")).toArray()) {
        if (tier.toObject().value(QStringLiteral("id")).toString() == id) {
            return tier.toObject();
        }
    }
    return {};
}

QString FakeAnalysisCloud::accountOf(const RecordedRequest &request) const
{
    const std::optional<FakeUserCloud::Account> account = m_cloud->area<FakeUserCloud>().accountOfToken(bearerTokenOf(request));
    return account ? account->userId : QString();
}

bool FakeAnalysisCloud::freeAnalysisUsed(const QString &userId) const
{
    return m_config.value(QStringLiteral("free_quota_used")).toBool() || m_freeAnalysisUsedBy.contains(userId);
}

void FakeAnalysisCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    cloud.route(Route::bearer("GET", kResumeAnalysisBase + QStringLiteral("/config")), [this](Exchange &exchange) {
        QJsonObject config = m_config;
        config.insert(QStringLiteral("free_quota_used"), freeAnalysisUsed(accountOf(exchange.request())));
        exchange.respondOk(config);
    });

    cloud.route(Route::bearer("GET", kResumeAnalysisBase + QStringLiteral("/attempts/{id}")), [this](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        const auto found = m_attempts.find(id);
        // Another account's attempt is as unknown to this one as an attempt that does not exist.
        if (found == m_attempts.end() || found->account != accountOf(exchange.request())) {
            exchange.respondJson(404, {{QStringLiteral("code"), notFoundBusinessCode}, {QStringLiteral("msg"), QStringLiteral("分析不存在")}});
            return;
        }
        advance(*found);
        exchange.respondOk(detailJson(*found));
    });

    Route list = Route::bearer("GET", kResumeAnalysisBase + QStringLiteral("/attempts"));
    list.query = {QStringLiteral("page"), QStringLiteral("resume_id")};
    list.requiredQuery = {QStringLiteral("page")};
    list.check = [](const RecordedRequest &request) {
        QStringList problems;
        bool ok = false;
        if (request.queryValue(QStringLiteral("page")).toInt(&ok) < 1 || !ok) {
            problems.append(request.describe() + QStringLiteral(": page must be a whole number from 1"));
        }
        if (request.hasQuery(QStringLiteral("resume_id")) && request.queryValue(QStringLiteral("resume_id")).toLongLong() < 1) {
            problems.append(request.describe() + QStringLiteral(": resume_id must be a positive whole number"));
        }
        return problems;
    };
    cloud.route(list, [this](Exchange &exchange) {
        advanceAll();
        const RecordedRequest &request = exchange.request();
        const bool ofOneResume = request.hasQuery(QStringLiteral("resume_id"));
        const qint64 resumeId = request.queryValue(QStringLiteral("resume_id")).toLongLong();
        const QString account = accountOf(request);
        QList<Attempt> of;
        for (const Attempt &attempt : std::as_const(m_attempts)) {
            if (attempt.account == account && (!ofOneResume || attempt.resumeId == resumeId)) {
                of.append(attempt);
            }
        }
        std::sort(of.begin(), of.end(), [](const Attempt &a, const Attempt &b) {
            return a.createdAt != b.createdAt ? a.createdAt > b.createdAt : a.id > b.id;
        });
        const int page = request.queryValue(QStringLiteral("page")).toInt();
        const int totalPages = std::max(1, int((of.size() + attemptsPerPage - 1) / attemptsPerPage));
        QJsonArray items;
        for (qsizetype i = qsizetype(page - 1) * attemptsPerPage; i < of.size() && i < qsizetype(page) * attemptsPerPage; ++i) {
            const Attempt &attempt = of.at(i);
            QJsonObject item{{QStringLiteral("attempt_id"), attempt.id},          {QStringLiteral("status"), attempt.status},
                             {QStringLiteral("title"), attempt.title},            {QStringLiteral("resume_id"), attempt.resumeId},
                             {QStringLiteral("created_at"), attempt.createdAt},   {QStringLiteral("updated_at"), attempt.createdAt}};
            if (attempt.errorCode) {
                item.insert(QStringLiteral("error_code"), *attempt.errorCode);
            }
            items.append(item);
        }
        exchange.respondOk(QJsonObject{{QStringLiteral("attempts"), items}, {QStringLiteral("total_pages"), totalPages}});
    });

    Route analyze = Route::bearer("POST", kResumeAnalysisBase + QStringLiteral("/analyze"), true);
    analyze.keyOrder = {{QString(), {QStringLiteral("resume_id"), QStringLiteral("request_id"), QStringLiteral("tier")}}};
    analyze.check = [](const RecordedRequest &request) {
        QStringList problems;
        const QString where = request.describe();
        const QJsonObject body = request.json().toObject();
        for (const QString &key : body.keys()) {
            if (!QStringList{QStringLiteral("resume_id"), QStringLiteral("request_id"), QStringLiteral("tier")}.contains(key)) {
                problems.append(where + QStringLiteral(": unexpected key ") + key);
            }
        }
        if (!body.value(QStringLiteral("resume_id")).isDouble() || body.value(QStringLiteral("resume_id")).toInteger() < 1) {
            problems.append(where + QStringLiteral(": resume_id must be a positive number"));
        }
        if (body.value(QStringLiteral("request_id")).toString().isEmpty()) {
            problems.append(where + QStringLiteral(": request_id must be a non-empty text"));
        }
        if (body.contains(QStringLiteral("tier")) && body.value(QStringLiteral("tier")).toString().trimmed().isEmpty()) {
            problems.append(where + QStringLiteral(": tier must be a non-blank text when sent"));
        }
        return problems;
    };
    cloud.route(analyze, [this](Exchange &exchange) {
        ++m_creationRequests[exchange.request().json().toObject().value(QStringLiteral("request_id")).toString()];
        if (!m_refusals.isEmpty()) {
            exchange.respondBusinessError(m_refusals.takeFirst(), QStringLiteral("分析请求被拒绝"));
            return;
        }
        const QJsonObject body = exchange.request().json().toObject();
        const QString requestId = body.value(QStringLiteral("request_id")).toString();
        const QString owner = accountOf(exchange.request());
        const QString requestKey = owner + QLatin1Char('\n') + requestId;
        qint64 id = m_attemptByRequest.value(requestKey, 0);
        if (id == 0) {
            const QString tier = body.value(QStringLiteral("tier")).toString(QStringLiteral("general"));
            const QJsonObject tierConfig = configTier(tier);
            if (tierConfig.isEmpty()) {
                exchange.respondBusinessError(402001, QStringLiteral("不支持的分析档位"));
                return;
            }
            if (tier == QLatin1String("free") && freeAnalysisUsed(owner)) {
                exchange.respondBusinessError(410002, QStringLiteral("免费次数已用完"));
                return;
            }
            const qint64 price = tierConfig.value(QStringLiteral("points")).toInteger();
            FakeUserCloud &users = m_cloud->area<FakeUserCloud>();
            const std::optional<FakeUserCloud::Account> account = users.accountOfToken(bearerTokenOf(exchange.request()));
            if (account && account->point < price) {
                exchange.respondBusinessError(410001, QStringLiteral("砺点不足"));
                return;
            }
            if (account) {
                users.addPoints(account->userId, -price);
            }
            if (tier == QLatin1String("free")) {
                m_freeAnalysisUsedBy.insert(owner);
            }
            id = addAttempt(body.value(QStringLiteral("resume_id")).toInteger(), QStringLiteral("queued"),
                            m_createdReport.isUndefined() || m_createdReport.isNull() ? QJsonValue(reportV5(topicsWithCounts({2, 1})))
                                                                                       : m_createdReport,
                            now(), owner);
            Attempt &created = m_attempts[id];
            created.course = m_createdCourse;
            created.tierId = tier;
            created.title = QString();
            m_attemptByRequest.insert(requestKey, id);
        }
        if (m_dropsAfterCreating > 0) {
            --m_dropsAfterCreating;
            exchange.drop();
            return;
        }
        Attempt &created = m_attempts[id];
        advance(created);
        exchange.respondOk(QJsonObject{{QStringLiteral("attempt_id"), id}, {QStringLiteral("status"), created.status}});
    });
}

void FakeAnalysisCloud::seedDemo(FakeCloud &cloud)
{
    // The demo analyses are the demo account's (the accounts are seeded first); a new account has none.
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    const QString account = demo ? demo->userId : QString();
    QList<Topic> topics{
        {QStringLiteral("分布式系统"), {QStringLiteral("你们的服务是怎么做限流和熔断的？"), QStringLiteral("如何保证消息不丢？")}},
        {QStringLiteral("项目经历"), {}},
        {QStringLiteral("数据库"), {QStringLiteral("说说一次慢查询的排查过程。")}},
        {QStringLiteral("团队协作"), {QStringLiteral("和产品意见不一致时你怎么办？"), QStringLiteral("如何推动跨团队的改动？"), QStringLiteral("讲一次你带新人的经历。")}},
        {QStringLiteral("职业规划"), {QStringLiteral("未来三年想做什么？"), QStringLiteral("为什么离开上一家公司？"), QStringLiteral("你最看重团队的什么？"), QStringLiteral("期望薪资是多少？")}},
    };
    // Both demo resumes (ids 101 and 102) have a current analysis; the first also an older one in
    // the earlier report layout.
    const qint64 older = addResumeAttempt(101, QStringLiteral("succeeded"), {}, 4, account);
    addResumeAttempt(101, QStringLiteral("succeeded"), topics, 5, account);
    addResumeAttempt(102, QStringLiteral("succeeded"), topics, 5, account);
    // Resume 101's older report was written for an earlier version of the resume, and its latest
    // update failed after the current report.
    m_attempts[older].isStale = true;
    const qint64 failed = addAttempt(101, QStringLiteral("failed"), QJsonValue(QJsonValue::Undefined), std::nullopt, account);
    m_attempts[failed].errorMessage = QStringLiteral("分析服务暂时繁忙，请稍后重新分析。");
    // Resume 102 is being analysed again: running, with its report about twenty seconds after the start.
    const qint64 running = addAttempt(102, QStringLiteral("running"), detailedReportV5(), now(), account);
    m_attempts[running].course = {{20'000, QStringLiteral("succeeded")}};
}

} // namespace vq::test
