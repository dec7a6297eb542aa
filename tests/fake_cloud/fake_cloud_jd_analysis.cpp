#include "fake_cloud_jd_analysis.h"

#include "fake_cloud_user.h"

#include <QJsonArray>

#include <algorithm>
#include <utility>

namespace vq::test {

namespace {

const QString kBase = QStringLiteral("/api/jd-analysis");

QString tokenOfRequest(const RecordedRequest &request)
{
    const QByteArray header = request.header("authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

// The attempt's next status of its course, its update time a second later.
void stepCourse(FakeJdAnalysisCloud::Attempt &attempt)
{
    if (attempt.course.isEmpty()) {
        return;
    }
    attempt.status = attempt.course.size() > 1 ? attempt.course.takeFirst() : attempt.course.first();
    attempt.updatedAt += 1000;
}

} // namespace

QJsonObject FakeJdAnalysisCloud::defaultConfig()
{
    const auto tier = [](const char *id, const char *label, int points, bool free) {
        return QJsonObject{{QStringLiteral("id"), QString::fromLatin1(id)},
                           {QStringLiteral("label"), QString::fromUtf8(label)},
                           {QStringLiteral("points"), points},
                           {QStringLiteral("free_quota"), free}};
    };
    return {{QStringLiteral("tiers"), QJsonArray{tier("free", "免费", 0, true), tier("general", "普通", 20, false), tier("best", "最好", 60, false)}},
            {QStringLiteral("max_images"), 3},
            {QStringLiteral("max_image_bytes"), 5 * 1024 * 1024},
            {QStringLiteral("free_quota_used"), false}};
}

QJsonObject FakeJdAnalysisCloud::schema2Report(const QString &roleName, const QList<Topic> &topics, const QString &conclusion)
{
    QJsonArray topicArray;
    for (const Topic &topic : topics) {
        QJsonArray questions;
        for (const QString &text : topic.questions) {
            questions.append(QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("type"), QStringLiteral("技术")}});
        }
        topicArray.append(QJsonObject{{QStringLiteral("title"), topic.title},
                                      {QStringLiteral("why"), QStringLiteral("JD 多处提到")},
                                      {QStringLiteral("questions"), questions},
                                      {QStringLiteral("prepare_points"), QJsonArray{QStringLiteral("准备一个具体案例")}},
                                      {QStringLiteral("evidence"), QJsonArray{QJsonObject{{QStringLiteral("quote"), QStringLiteral("熟悉") + topic.title}}}}});
    }
    return {{QStringLiteral("schema_version"), 2},
            {QStringLiteral("jd_transcript"), QStringLiteral("岗位职责：负责核心服务的设计与开发。")},
            {QStringLiteral("conclusion"), conclusion.isEmpty() ? QStringLiteral("这是一个偏重后端工程能力的岗位。") : conclusion},
            {QStringLiteral("role_name"), roleName},
            {QStringLiteral("requirements"), QJsonArray{QJsonObject{{QStringLiteral("level"), QStringLiteral("必须")}, {QStringLiteral("text"), QStringLiteral("三年以上后端经验")}},
                                                        QJsonObject{{QStringLiteral("level"), QStringLiteral("加分")}, {QStringLiteral("text"), QStringLiteral("熟悉云原生")}}}},
            {QStringLiteral("topics"), topicArray},
            {QStringLiteral("knowledge_checklist"), QJsonArray{QStringLiteral("事务隔离级别"), QStringLiteral("缓存一致性")}},
            {QStringLiteral("ask_employer"), QJsonArray{QStringLiteral("团队现在最大的技术挑战是什么？")}}};
}

QJsonObject FakeJdAnalysisCloud::schema1Report(const QString &heroTitle)
{
    return {{QStringLiteral("hero"), QJsonObject{{QStringLiteral("title"), heroTitle}, {QStringLiteral("subtitle"), QStringLiteral("旧版报告")}}},
            {QStringLiteral("validation_points"), QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("经验")},
                                                                         {QStringLiteral("summary"), QStringLiteral("三年以上")},
                                                                         {QStringLiteral("evidence"), QJsonArray{QStringLiteral("三年以上经验")}}}}},
            {QStringLiteral("next_step"), QJsonObject{{QStringLiteral("title"), QStringLiteral("下一步")},
                                                      {QStringLiteral("description"), QStringLiteral("准备项目经历")},
                                                      {QStringLiteral("primary_action"), QStringLiteral("开始模拟面试")},
                                                      {QStringLiteral("secondary_action"), QStringLiteral("稍后")}}}};
}

QList<FakeJdAnalysisCloud::Topic> FakeJdAnalysisCloud::topicsWithCounts(const QList<int> &counts)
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

qint64 FakeJdAnalysisCloud::addAttempt(const QString &status, const QJsonValue &report, const QString &title, const QString &account)
{
    const qint64 id = m_nextAttempt++;
    Attempt attempt;
    attempt.id = id;
    attempt.account = account;
    attempt.status = status;
    attempt.title = title.isEmpty() ? QStringLiteral("岗位 %1").arg(id) : title;
    attempt.createdAt = m_clockMs + id * 1000;
    attempt.updatedAt = attempt.createdAt;
    attempt.report = report;
    m_attempts.insert(id, attempt);
    return id;
}

qint64 FakeJdAnalysisCloud::addJobAttempt(const QString &status, const QList<Topic> &topics, const QString &title, const QString &account)
{
    const qint64 id = addAttempt(status, QJsonValue(QJsonValue::Undefined), title, account);
    m_attempts[id].report = schema2Report(m_attempts[id].title, topics);
    return id;
}

void FakeJdAnalysisCloud::setCreatedCourse(const QString &createdStatus, const QStringList &reads, const QJsonValue &report)
{
    m_createdStatus = createdStatus;
    m_createdReads = reads;
    m_createdReport = report;
}

void FakeJdAnalysisCloud::setUploadMethod(std::optional<QString> method)
{
    m_uploadMethod = std::move(method);
    if (m_uploadMethod && !m_uploadMethod->trimmed().isEmpty()) {
        addUploadRoute(m_uploadMethod->trimmed().toUtf8());
    }
}

void FakeJdAnalysisCloud::answerHeldUploads()
{
    const auto held = std::exchange(m_heldUploads, {});
    for (const auto &exchange : held) {
        if (exchange) {
            exchange->respond(m_uploadStatus, {}, "application/xml");
        }
    }
}

QJsonObject FakeJdAnalysisCloud::detailJson(const Attempt &attempt) const
{
    QJsonObject json{{QStringLiteral("attempt_id"), attempt.id}, {QStringLiteral("status"), attempt.status}};
    if (attempt.tierId) {
        json.insert(QStringLiteral("tier_id"), *attempt.tierId);
    }
    if (attempt.rawJdText) {
        json.insert(QStringLiteral("raw_jd_text"), *attempt.rawJdText);
    }
    if (attempt.status == QLatin1String("succeeded") && !attempt.report.isUndefined()) {
        json.insert(QStringLiteral("report"), attempt.report);
    }
    if (attempt.errorCode) {
        json.insert(QStringLiteral("error_code"), *attempt.errorCode);
        json.insert(QStringLiteral("error_message"), QStringLiteral("分析失败"));
    }
    return json;
}

QString FakeJdAnalysisCloud::accountOf(const RecordedRequest &request) const
{
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(tokenOfRequest(request));
    return account ? account->userId : QString();
}

void FakeJdAnalysisCloud::addUploadRoute(const QByteArray &method)
{
    if (!m_cloud || m_uploadMethods.contains(QString::fromUtf8(method))) {
        return;
    }
    m_uploadMethods.append(QString::fromUtf8(method));
    Route route;
    route.method = method;
    route.path = QString::fromLatin1(uploadPath);
    route.auth = Auth::None;
    route.apiHeaders = false;
    route.rawBody = true;
    route.optionalHeaders = {QByteArray(signatureHeader).toLower(), "content-type"};
    route.check = [this](const RecordedRequest &request) {
        QStringList problems;
        const auto found = m_uploads.constFind(request.pathParams.value(QStringLiteral("key")));
        if (found == m_uploads.cend()) {
            return problems;
        }
        if (request.header(signatureHeader) != found->signature.toUtf8()) {
            problems.append(request.describe() + QStringLiteral(": the target's signature header is missing or altered"));
        }
        if (request.header("content-type") != found->contentType.toUtf8()) {
            problems.append(request.describe() + QStringLiteral(": content-type is not the announced \"%1\"").arg(found->contentType));
        }
        return problems;
    };
    m_cloud->route(route, [this](Exchange &exchange) {
        auto found = m_uploads.find(exchange.request().pathParams.value(QStringLiteral("key")));
        if (found == m_uploads.end()) {
            exchange.respond(404, "no such upload", "text/plain");
            return;
        }
        found->received = exchange.request().body;
        found->uploaded = m_uploadStatus >= 200 && m_uploadStatus < 300;
        if (m_holdUploads) {
            m_heldUploads.append(&exchange);
            return;
        }
        exchange.respond(m_uploadStatus, m_uploadStatus < 300 ? QByteArray() : QByteArray("<Error>refused</Error>"), "application/xml");
    });
}

void FakeJdAnalysisCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;
    cloud.route(Route::bearer("GET", kBase + QStringLiteral("/config")), [this](Exchange &exchange) { exchange.respondOk(m_config); });

    Route list = Route::bearer("GET", kBase + QStringLiteral("/attempts"));
    list.query = {QStringLiteral("page")};
    list.requiredQuery = {QStringLiteral("page")};
    cloud.route(list, [this](Exchange &exchange) {
        const QString account = accountOf(exchange.request());
        QList<Attempt> all;
        for (Attempt &attempt : m_attempts) {
            if (attempt.account != account) {
                continue;
            }
            if (attempt.listReadsAdvance) {
                stepCourse(attempt);
            }
            all.append(attempt);
        }
        std::sort(all.begin(), all.end(), [](const Attempt &a, const Attempt &b) { return a.id > b.id; });
        const int page = std::max(1, exchange.request().queryValue(QStringLiteral("page")).toInt());
        QJsonArray items;
        for (qsizetype i = qsizetype(page - 1) * attemptsPerPage; i < all.size() && items.size() < attemptsPerPage; ++i) {
            QJsonObject item{{QStringLiteral("attempt_id"), all[i].id},
                             {QStringLiteral("status"), all[i].status},
                             {QStringLiteral("title"), all[i].title},
                             {QStringLiteral("created_at"), all[i].createdAt},
                             {QStringLiteral("updated_at"), all[i].updatedAt}};
            if (all[i].errorCode) {
                item.insert(QStringLiteral("error_code"), *all[i].errorCode);
            }
            items.append(item);
        }
        const qsizetype pages = std::max<qsizetype>(1, (all.size() + attemptsPerPage - 1) / attemptsPerPage);
        exchange.respondOk(QJsonObject{{QStringLiteral("attempts"), items}, {QStringLiteral("total_pages"), pages}});
    });

    cloud.route(Route::bearer("GET", kBase + QStringLiteral("/attempts/{id}")), [this](Exchange &exchange) {
        const qint64 id = exchange.request().pathParams.value(QStringLiteral("id")).toLongLong();
        auto found = m_attempts.find(id);
        // Another account's attempt is as unknown to this one as an attempt that does not exist.
        if (found == m_attempts.end() || found->account != accountOf(exchange.request())) {
            exchange.respondJson(404, {{QStringLiteral("code"), notFoundBusinessCode}, {QStringLiteral("msg"), QStringLiteral("分析不存在")}});
            return;
        }
        stepCourse(*found);
        exchange.respondOk(detailJson(*found));
    });

    Route images = Route::bearer("POST", kBase + QStringLiteral("/images"), true);
    images.check = [](const RecordedRequest &request) {
        QStringList problems = checkKeys(request.json(), request.describe(), {QStringLiteral("content_type")});
        const QString type = request.json().toObject().value(QStringLiteral("content_type")).toString();
        if (problems.isEmpty() && type != QLatin1String("image/png") && type != QLatin1String("image/jpeg")) {
            problems.append(request.describe() + QStringLiteral(": content_type \"%1\" is not an image type the service takes").arg(type));
        }
        return problems;
    };
    cloud.route(images, [this](Exchange &exchange) {
        Upload upload;
        const qint64 n = m_nextUpload++;
        upload.key = QStringLiteral("jd-image-%1").arg(n);
        upload.contentType = exchange.request().json().toObject().value(QStringLiteral("content_type")).toString();
        upload.signature = QStringLiteral("jd-sig-%1").arg(n);
        m_uploads.insert(upload.key, upload);
        QJsonObject headers{{QString::fromLatin1(signatureHeader), upload.signature}};
        if (m_targetNamesContentType) {
            headers.insert(QStringLiteral("Content-Type"), upload.contentType);
        }
        QString path = QString::fromLatin1(uploadPath);
        path.replace(QStringLiteral("{key}"), upload.key);
        QJsonObject target{{QStringLiteral("key"), upload.key},
                           {QStringLiteral("url"), m_uploadUrlOverride.value_or(m_cloud->url(path))},
                           {QStringLiteral("headers"), headers},
                           {QStringLiteral("expires_at"), m_clockMs / 1000 + 900}};
        if (m_uploadMethod) {
            target.insert(QStringLiteral("method"), *m_uploadMethod);
        }
        exchange.respondOk(target);
    });
    addUploadRoute("PUT");

    Route analyze = Route::bearer("POST", kBase + QStringLiteral("/analyze"), true);
    analyze.keyOrder = {{QString(), {QStringLiteral("jd_text"), QStringLiteral("request_id"), QStringLiteral("tier"), QStringLiteral("image_keys")}}};
    analyze.check = [this](const RecordedRequest &request) {
        QStringList problems;
        const QString where = request.describe();
        const QJsonObject body = request.json().toObject();
        for (const QString &key : body.keys()) {
            if (!QStringList{QStringLiteral("jd_text"), QStringLiteral("request_id"), QStringLiteral("tier"), QStringLiteral("image_keys")}.contains(key)) {
                problems.append(where + QStringLiteral(": unexpected key ") + key);
            }
        }
        if (!body.value(QStringLiteral("jd_text")).isString()) {
            problems.append(where + QStringLiteral(": jd_text must be a text"));
        }
        if (body.value(QStringLiteral("request_id")).toString().isEmpty()) {
            problems.append(where + QStringLiteral(": request_id must be a non-empty text"));
        }
        if (body.contains(QStringLiteral("tier")) && body.value(QStringLiteral("tier")).toString().trimmed().isEmpty()) {
            problems.append(where + QStringLiteral(": tier must be a non-blank text when sent"));
        }
        if (body.contains(QStringLiteral("image_keys"))) {
            const QJsonArray keys = body.value(QStringLiteral("image_keys")).toArray();
            if (keys.isEmpty()) {
                problems.append(where + QStringLiteral(": image_keys must not be sent empty"));
            }
            for (const QJsonValue &key : keys) {
                if (!m_uploads.value(key.toString()).uploaded) {
                    problems.append(where + QStringLiteral(": image key \"%1\" was never uploaded").arg(key.toString()));
                }
            }
        }
        return problems;
    };
    cloud.route(analyze, [this](Exchange &exchange) {
        const QJsonObject body = exchange.request().json().toObject();
        const QString requestId = body.value(QStringLiteral("request_id")).toString();
        const QString account = accountOf(exchange.request());
        const QString requestKey = account + QLatin1Char('\n') + requestId;
        ++m_creationRequests[requestId];
        qint64 id = m_attemptByRequest.value(requestKey, 0);
        if (id == 0) {
            id = addAttempt(m_createdStatus,
                            m_createdReport.isUndefined() || m_createdReport.isNull()
                                ? QJsonValue(schema2Report(QStringLiteral("后端开发工程师"), topicsWithCounts({2, 1})))
                                : m_createdReport,
                            {}, account);
            Attempt &created = m_attempts[id];
            created.course = m_createdReads;
            created.rawJdText = body.value(QStringLiteral("jd_text")).toString();
            if (body.contains(QStringLiteral("tier"))) {
                created.tierId = body.value(QStringLiteral("tier")).toString();
            }
            m_attemptByRequest.insert(requestKey, id);
            FakeUserCloud &users = m_cloud->area<FakeUserCloud>();
            if (const auto account = users.accountOfToken(tokenOfRequest(exchange.request())); account && created.tierId) {
                for (const QJsonValue &tier : m_config.value(QStringLiteral("tiers")).toArray()) {
                    if (tier.toObject().value(QStringLiteral("id")).toString() == *created.tierId) {
                        users.addPoints(account->userId, -tier.toObject().value(QStringLiteral("points")).toInteger());
                    }
                }
            }
        }
        if (std::exchange(m_dropNextCreateAnswer, false)) {
            exchange.drop();
            return;
        }
        exchange.respondOk(QJsonObject{{QStringLiteral("attempt_id"), id}, {QStringLiteral("status"), m_attempts[id].status}});
    });
}

void FakeJdAnalysisCloud::seedDemo(FakeCloud &cloud)
{
    // The demo analyses are the demo account's (the accounts are seeded first); a new account has none.
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    const QString account = demo ? demo->userId : QString();
    const QList<Topic> topics{
        {QStringLiteral("分布式系统"), {QStringLiteral("你们的服务是怎么做限流和熔断的？"), QStringLiteral("如何保证消息不丢？")}},
        {QStringLiteral("项目经历"), {}},
        {QStringLiteral("数据库"), {QStringLiteral("说说一次慢查询的排查过程。")}},
        {QStringLiteral("团队协作"), {QStringLiteral("和产品意见不一致时你怎么办？"), QStringLiteral("如何推动跨团队的改动？")}},
    };
    // Two analysed job descriptions to pick from and one still running (not offered until it is
    // done, from the third read of the list or of the analysis).
    addAttempt(QStringLiteral("succeeded"), schema2Report(QStringLiteral("后端开发工程师"), topics), QStringLiteral("后端开发工程师 · 示例科技"),
               account);
    addAttempt(QStringLiteral("succeeded"), schema2Report(QStringLiteral("Senior backend engineer"), topics),
               QStringLiteral("Senior backend engineer · Example Corp"), account);
    const qint64 running = addAttempt(QStringLiteral("running"), schema2Report(QStringLiteral("平台架构师"), topics),
                                      QStringLiteral("平台架构师 · 示例云"), account);
    m_attempts[running].course = {QStringLiteral("running"), QStringLiteral("running"), QStringLiteral("succeeded")};
    m_attempts[running].listReadsAdvance = true;
}

} // namespace vq::test
