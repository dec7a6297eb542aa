#include "fake_cloud_analysis.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace vq::test {

namespace {

QJsonObject attemptJson(const FakeAnalysisCloud::Attempt &attempt)
{
    QJsonObject object{{QStringLiteral("id"), attempt.id}, {QStringLiteral("status"), attempt.status}};
    if (attempt.status == QLatin1String("succeeded")) {
        QJsonArray topics;
        for (const FakeAnalysisCloud::Topic &topic : attempt.topics) {
            QJsonArray questions;
            for (const QString &text : topic.questions) {
                questions.append(QJsonObject{{QStringLiteral("text"), text}});
            }
            topics.append(QJsonObject{{QStringLiteral("title"), topic.title}, {QStringLiteral("questions"), questions}});
        }
        object.insert(QStringLiteral("report_schema_version"), attempt.schema);
        object.insert(QStringLiteral("report"), QJsonObject{{QStringLiteral("topics"), topics}});
    }
    return object;
}

} // namespace

void FakeAnalysisCloud::install(FakeCloud &cloud)
{
    cloud.route(Route::bearer("GET", QStringLiteral("/api/resume-analysis/attempts/{id}")), [this](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        const auto found = m_attempts.constFind(id);
        if (found == m_attempts.cend()) {
            exchange.respondJson(404, {{QStringLiteral("code"), notFoundBusinessCode}, {QStringLiteral("msg"), QStringLiteral("分析不存在")}});
            return;
        }
        exchange.respondOk(attemptJson(*found));
    });

    Route list = Route::bearer("GET", QStringLiteral("/api/resume-analysis/attempts"));
    list.query = {QStringLiteral("page"), QStringLiteral("resume_id")};
    list.requiredQuery = {QStringLiteral("page"), QStringLiteral("resume_id")};
    cloud.route(list, [this](Exchange &exchange) {
        const qint64 resumeId = exchange.request().queryValue(QStringLiteral("resume_id")).toLongLong();
        QList<Attempt> of;
        for (const Attempt &attempt : std::as_const(m_attempts)) {
            if (attempt.resumeId == resumeId) {
                of.append(attempt);
            }
        }
        std::sort(of.begin(), of.end(), [](const Attempt &a, const Attempt &b) { return a.id > b.id; });
        QJsonArray items;
        for (const Attempt &attempt : of) {
            items.append(QJsonObject{{QStringLiteral("id"), attempt.id}, {QStringLiteral("status"), attempt.status}});
        }
        exchange.respondOk(QJsonObject{{QStringLiteral("items"), items}, {QStringLiteral("page"), 1}});
    });
}

void FakeAnalysisCloud::seedDemo(FakeCloud &cloud)
{
    Q_UNUSED(cloud);
    // Both demo resumes (ids 101 and 102) have a current analysis.
    QList<Topic> topics{
        {QStringLiteral("分布式系统"), {QStringLiteral("你们的服务是怎么做限流和熔断的？"), QStringLiteral("如何保证消息不丢？")}},
        {QStringLiteral("项目经历"), {}},
        {QStringLiteral("数据库"), {QStringLiteral("说说一次慢查询的排查过程。")}},
        {QStringLiteral("团队协作"), {QStringLiteral("和产品意见不一致时你怎么办？"), QStringLiteral("如何推动跨团队的改动？"), QStringLiteral("讲一次你带新人的经历。")}},
        {QStringLiteral("职业规划"), {QStringLiteral("未来三年想做什么？"), QStringLiteral("为什么离开上一家公司？"), QStringLiteral("你最看重团队的什么？"), QStringLiteral("期望薪资是多少？")}},
    };
    addResumeAttempt(101, QStringLiteral("succeeded"), topics);
    addResumeAttempt(102, QStringLiteral("succeeded"), topics);
}

qint64 FakeAnalysisCloud::addResumeAttempt(qint64 resumeId, const QString &status, QList<Topic> topics, int schema)
{
    const qint64 id = m_nextAttempt++;
    m_attempts.insert(id, Attempt{id, status, schema, std::move(topics), resumeId});
    return id;
}

void FakeAnalysisCloud::setStatus(qint64 attemptId, const QString &status)
{
    m_attempts[attemptId].status = status;
}

QList<FakeAnalysisCloud::Topic> FakeAnalysisCloud::topicsWithCounts(const QList<int> &counts)
{
    QList<Topic> topics;
    for (int i = 0; i < counts.size(); ++i) {
        Topic topic{QStringLiteral("主题 %1").arg(i + 1), {}};
        for (int j = 0; j < counts[i]; ++j) {
            topic.questions.append(QStringLiteral("问题 %1-%2").arg(i + 1).arg(j + 1));
        }
        topics.append(topic);
    }
    return topics;
}

} // namespace vq::test
