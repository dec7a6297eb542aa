#include "fake_cloud_interview.h"
#include "fake_cloud_user.h"

#include <QRegularExpression>
#include <QWebSocket>

#include <algorithm>

namespace vq::test {

namespace {

const QString kMainNode = QStringLiteral("main");

bool isDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A JSON number without a fractional part.
bool isIntegral(const QJsonValue &value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

// The body is an object whose keys are all in `required` or `optional` and include every required one.
QStringList checkBodyKeys(const RecordedRequest &request, const QStringList &required, const QStringList &optional = {})
{
    const QString where = request.describe() + QStringLiteral(": ");
    const QJsonValue json = request.json();
    if (!json.isObject()) {
        return { where + QStringLiteral("the body is not a JSON object") };
    }
    QStringList problems;
    const QJsonObject body = json.toObject();
    for (const QString &key : body.keys()) {
        if (!required.contains(key) && !optional.contains(key)) {
            problems.append(where + QStringLiteral("unexpected body key \"%1\"").arg(key));
        }
    }
    for (const QString &key : required) {
        if (!body.contains(key)) {
            problems.append(where + QStringLiteral("body key \"%1\" missing").arg(key));
        }
    }
    return problems;
}

// The live-session query shared by the session socket and edge prepare. Three keys are camelCase;
// every other key is snake_case, and nothing else may travel.
void sessionQuery(Route &route, bool edgePrepare)
{
    route.requiredQuery = { QStringLiteral("type"), QStringLiteral("mode"), QStringLiteral("model_tier"), QStringLiteral("silenceTimeout"),
        QStringLiteral("knowledgeBase") };
    route.query
        = { QStringLiteral("resume_id"), QStringLiteral("translateTo"), QStringLiteral("jd_attempt_id"), QStringLiteral("audio_protocol") };
    if (edgePrepare) {
        route.requiredQuery.insert(QStringLiteral("edge_node_id"));
        route.query.insert(QStringLiteral("edge_region"));
    }
}

QStringList checkSessionQuery(const RecordedRequest &request)
{
    QStringList problems;
    const QString where = request.describe() + QStringLiteral(": ");
    auto value = [&request](const char *key) { return request.queryValue(QString::fromLatin1(key)); };
    const QString mode = value("mode");
    if (mode != QStringLiteral("singleStream") && mode != QStringLiteral("doubleStream")) {
        problems.append(where + QStringLiteral("mode is \"%1\"").arg(mode));
    }
    const bool framed = request.hasQuery(QStringLiteral("audio_protocol"));
    if (mode == QStringLiteral("doubleStream") && value("audio_protocol") != QStringLiteral("framed-v1")) {
        problems.append(where + QStringLiteral("doubleStream needs audio_protocol \"framed-v1\""));
    }
    if (mode == QStringLiteral("singleStream") && framed) {
        problems.append(where + QStringLiteral("singleStream sends raw audio: no audio_protocol"));
    }
    const QString knowledgeBase = value("knowledgeBase");
    if (knowledgeBase != QStringLiteral("true") && knowledgeBase != QStringLiteral("false")) {
        problems.append(where + QStringLiteral("knowledgeBase is \"%1\", not \"true\" or \"false\"").arg(knowledgeBase));
    }
    if (!isDigits(value("silenceTimeout"))) {
        problems.append(where + QStringLiteral("silenceTimeout is \"%1\", not decimal milliseconds").arg(value("silenceTimeout")));
    }
    if (request.hasQuery(QStringLiteral("jd_attempt_id")) && !isDigits(value("jd_attempt_id"))) {
        problems.append(where + QStringLiteral("jd_attempt_id is not a decimal integer"));
    }
    for (const char *key : { "type", "model_tier", "resume_id", "translateTo", "edge_node_id", "edge_region" }) {
        if (request.hasQuery(QString::fromLatin1(key)) && value(key).isEmpty()) {
            problems.append(where + QStringLiteral("%1 sent empty").arg(QString::fromLatin1(key)));
        }
    }
    return problems;
}

// A resume document's keys, by level, in the order the document is always written.
const QStringList kDocumentKeys { QStringLiteral("metadata"), QStringLiteral("personal_info"), QStringLiteral("professional_experience"),
    QStringLiteral("education"), QStringLiteral("projects"), QStringLiteral("custom_sections") };
const QStringList kMetadataKeys { QStringLiteral("personal_info_section_title"), QStringLiteral("professional_experience_section_title"),
    QStringLiteral("education_section_title"), QStringLiteral("projects_section_title") };
const QStringList kPersonalInfoKeys { QStringLiteral("avatar"), QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("email"),
    QStringLiteral("other") };
const QList<std::pair<QString, QStringList>> kListKeys {
    { QStringLiteral("professional_experience"),
        { QStringLiteral("company"), QStringLiteral("position"), QStringLiteral("duration"), QStringLiteral("location"),
            QStringLiteral("description") } },
    { QStringLiteral("education"),
        { QStringLiteral("institution"), QStringLiteral("location"), QStringLiteral("degree_program"), QStringLiteral("duration"),
            QStringLiteral("description") } },
    { QStringLiteral("projects"),
        { QStringLiteral("name"), QStringLiteral("description"), QStringLiteral("duration"), QStringLiteral("role"),
            QStringLiteral("location") } },
    { QStringLiteral("custom_sections"), { QStringLiteral("section_title"), QStringLiteral("section_content") } },
};

// The key order of a PATCH body {"resume": …} at every level of the document.
QList<std::pair<QString, QStringList>> documentKeyOrder()
{
    QList<std::pair<QString, QStringList>> order { { QString(), { QStringLiteral("resume") } }, { QStringLiteral("resume"), kDocumentKeys },
        { QStringLiteral("resume.metadata"), kMetadataKeys }, { QStringLiteral("resume.personal_info"), kPersonalInfoKeys } };
    for (const auto &[list, keys] : kListKeys) {
        order.append({ QStringLiteral("resume.") + list + QStringLiteral("[]"), keys });
    }
    return order;
}

// Every key of the document present, nothing else, texts as texts and lists as arrays or null.
QStringList checkDocument(const QJsonValue &document, const QString &where)
{
    QStringList problems = checkKeys(document, where, kDocumentKeys);
    if (!problems.isEmpty()) {
        return problems;
    }
    const QJsonObject resume = document.toObject();
    auto checkTexts = [&problems](const QJsonValue &value, const QString &at, const QStringList &keys) {
        const QStringList found = checkKeys(value, at, keys);
        problems.append(found);
        if (!found.isEmpty()) {
            return;
        }
        for (const QString &key : keys) {
            if (!value.toObject().value(key).isString()) {
                problems.append(at + QStringLiteral(".") + key + QStringLiteral(" is not a text"));
            }
        }
    };
    checkTexts(resume.value(QStringLiteral("metadata")), where + QStringLiteral(".metadata"), kMetadataKeys);
    checkTexts(resume.value(QStringLiteral("personal_info")), where + QStringLiteral(".personal_info"), kPersonalInfoKeys);
    for (const auto &[list, keys] : kListKeys) {
        const QJsonValue value = resume.value(list);
        if (value.isNull()) {
            continue;
        }
        if (!value.isArray()) {
            problems.append(where + QStringLiteral(".") + list + QStringLiteral(" is neither an array nor null"));
            continue;
        }
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            checkTexts(items.at(i), where + QStringLiteral(".%1[%2]").arg(list).arg(i), keys);
        }
    }
    return problems;
}

QJsonObject languageOption(const QString &code, const QString &label, const QStringList &targets, const QString &recommended)
{
    return QJsonObject {
        { QStringLiteral("code"), code },
        { QStringLiteral("label"), label },
        { QStringLiteral("translation_targets"), QJsonArray::fromStringList(targets) },
        { QStringLiteral("recommended_translation_target"), recommended },
    };
}

} // namespace

void FakeInterviewCloud::install(FakeCloud &cloud)
{
    m_cloud = &cloud;

    // --- Resumes ---------------------------------------------------------------------------------

    Route list = Route::bearer("GET", QStringLiteral("/api/resumes"));
    list.requiredQuery = { QStringLiteral("page") };
    list.check = [](const RecordedRequest &request) {
        const QString page = request.queryValue(QStringLiteral("page"));
        return isDigits(page) && page.toInt() >= 1 ? QStringList()
                                                   : QStringList { request.describe() + QStringLiteral(": page is \"%1\"").arg(page) };
    };
    cloud.route(list, [this](Exchange &exchange) {
        const int page = exchange.request().queryValue(QStringLiteral("page")).toInt();
        const QList<StoredResume> all = resumesOf(accountOf(exchange.request()));
        const qsizetype size = std::max(1, m_pageSize);
        QJsonArray items;
        for (qsizetype i = qsizetype(page - 1) * size; i < all.size() && i < qsizetype(page) * size; ++i) {
            items.append(summaryOf(all[i], false));
        }
        const qsizetype totalPages = std::max<qsizetype>(1, (all.size() + size - 1) / size);
        exchange.respondOk(QJsonObject { { QStringLiteral("total_pages"), totalPages }, { QStringLiteral("resumes"), items } });
    });

    Route create = Route::bearer("POST", QStringLiteral("/api/resumes"), true);
    create.check = [](const RecordedRequest &request) {
        QStringList problems = checkBodyKeys(request, { QStringLiteral("title") });
        if (!request.json().toObject().value(QStringLiteral("title")).isString()) {
            problems.append(request.describe() + QStringLiteral(": title is not a text"));
        }
        return problems;
    };
    cloud.route(create, [this](Exchange &exchange) {
        const QString id = addResume(exchange.request().json().toObject().value(QStringLiteral("title")).toString(), {}, {},
            accountOf(exchange.request()));
        exchange.respondOk(summaryOf(*resume(id), true));
    });

    // An id unknown to the request's account is answered 404; otherwise `answer` runs with the
    // stored resume's position.
    auto withResume = [this](const std::function<void(Exchange &, qsizetype)> &answer) {
        return [this, answer](Exchange &exchange) {
            const QString id = exchange.request().pathParams.value(QStringLiteral("id"));
            const QString account = accountOf(exchange.request());
            const auto found = std::find_if(m_resumes.cbegin(), m_resumes.cend(),
                [&id, &account](const StoredResume &r) { return r.id == id && r.account == account; });
            if (found == m_resumes.cend()) {
                exchange.respondJson(404,
                    { { QStringLiteral("code"), resumeNotFoundBusinessCode }, { QStringLiteral("msg"), QStringLiteral("简历不存在") } });
                return;
            }
            answer(exchange, found - m_resumes.cbegin());
        };
    };

    cloud.route(Route::bearer("GET", QStringLiteral("/api/resumes/{id}")),
        withResume([this](Exchange &exchange, qsizetype index) { exchange.respondOk(summaryOf(m_resumes[index], true)); }));

    Route update = Route::bearer("PATCH", QStringLiteral("/api/resumes/{id}"), true);
    update.keyOrder = documentKeyOrder();
    update.check = [](const RecordedRequest &request) {
        const QJsonObject body = request.json().toObject();
        const QString where = request.describe() + QStringLiteral(": ");
        // One change per request: the document or the title.
        if (body.keys() == QStringList { QStringLiteral("resume") }) {
            return checkDocument(body.value(QStringLiteral("resume")), where + QStringLiteral("resume"));
        }
        if (body.keys() == QStringList { QStringLiteral("title") }) {
            return body.value(QStringLiteral("title")).isString() ? QStringList()
                                                                  : QStringList { where + QStringLiteral("title is not a text") };
        }
        return QStringList { where + QStringLiteral("body keys are %1, expected resume or title").arg(body.keys().join(u',')) };
    };
    cloud.route(update, withResume([this](Exchange &exchange, qsizetype) {
        if (m_holdUpdates && exchange.request().json().toObject().contains(QStringLiteral("resume"))) {
            m_heldUpdates.append(&exchange);
            return;
        }
        applyUpdate(exchange);
    }));

    cloud.route(Route::bearer("DELETE", QStringLiteral("/api/resumes/{id}")), withResume([this](Exchange &exchange, qsizetype index) {
        m_resumes.removeAt(index);
        exchange.respondOk();
    }));

    // --- Catalogs --------------------------------------------------------------------------------

    Route languages = Route::bearer("GET", QStringLiteral("/api/interview/languages"));
    languages.requiredQuery = { QStringLiteral("locale") };
    languages.query = { QStringLiteral("edge_node_id") };
    languages.check = [](const RecordedRequest &request) {
        QStringList problems;
        if (request.queryValue(QStringLiteral("locale")).isEmpty()) {
            problems.append(request.describe() + QStringLiteral(": locale sent empty"));
        }
        if (request.hasQuery(QStringLiteral("edge_node_id")) && request.queryValue(QStringLiteral("edge_node_id")).isEmpty()) {
            problems.append(request.describe() + QStringLiteral(": edge_node_id sent empty (the main node is asked without it)"));
        }
        return problems;
    };
    cloud.route(languages, [this](Exchange &exchange) {
        const QString edge = exchange.request().queryValue(QStringLiteral("edge_node_id"));
        if (!edge.isEmpty() && !edgeNode(edge)) {
            exchange.respondJson(404, { { QStringLiteral("code"), 404 }, { QStringLiteral("msg"), QStringLiteral("节点不存在") } });
            return;
        }
        exchange.respondOk(catalogFor(edge.isEmpty() ? kMainNode : edge, exchange.request().queryValue(QStringLiteral("locale"))));
    });

    cloud.route(Route::bearer("GET", QStringLiteral("/api/interview/model_tiers")), [this](Exchange &exchange) {
        if (m_modelTiers) {
            exchange.respondOk(*m_modelTiers);
            return;
        }
        auto tier = [](const QString &id, const QString &label, int order, bool isDefault) {
            return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("label"), label }, { QStringLiteral("short_label"), label },
                { QStringLiteral("description"), label + QStringLiteral("模型") }, { QStringLiteral("enabled"), true },
                { QStringLiteral("order"), order }, { QStringLiteral("is_default"), isDefault } };
        };
        exchange.respondOk(QJsonObject { { QStringLiteral("default_tier"), QStringLiteral("speed") },
            { QStringLiteral("tiers"),
                QJsonArray { tier(QStringLiteral("speed"), QStringLiteral("极速"), 1, true),
                    tier(QStringLiteral("quality"), QStringLiteral("精准"), 2, false) } } });
    });

    cloud.route(Route::bearer("GET", QStringLiteral("/api/interview/session/edge_nodes")), [this](Exchange &exchange) {
        QJsonArray nodes;
        if (m_edgeNodes) {
            nodes = *m_edgeNodes;
        } else {
            for (const auto &[id, region] : { std::pair { "sh-1", "cn-east" }, std::pair { "gz-1", "cn-south" } }) {
                const QString nodeId = QString::fromLatin1(id);
                nodes.append(QJsonObject { { QStringLiteral("id"), nodeId }, { QStringLiteral("region"), QString::fromLatin1(region) },
                    { QStringLiteral("public_ws_url"), m_cloud->webSocketUrl(QString::fromLatin1(edgeSessionPath)) },
                    { QStringLiteral("ping_url"), m_cloud->url(QStringLiteral("/edge/") + nodeId + QStringLiteral("/ping")) },
                    { QStringLiteral("status"), QStringLiteral("healthy") }, { QStringLiteral("healthy"), true },
                    { QStringLiteral("alive"), true }, { QStringLiteral("ready"), true }, { QStringLiteral("readiness_checked"), true },
                    { QStringLiteral("last_checked_at_ms"), m_clockMs }, { QStringLiteral("last_healthy_at_ms"), m_clockMs } });
            }
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("nodes"), nodes } });
    });

    // The latency targets: each listed edge node's, and the main node's (the web host's "/ping",
    // which a test points its application's at here). The time to any answer is the sample. The
    // probe sends no login and no API headers, only its cache busting.
    for (const QString &path : { QStringLiteral("/edge/{id}/ping"), QStringLiteral("/ping") }) {
        Route ping;
        ping.path = path;
        ping.auth = Auth::None;
        ping.apiHeaders = false;
        ping.requiredQuery = { QStringLiteral("_") };
        ping.query = { QStringLiteral("_") };
        ping.requiredHeaders = { { "Cache-Control", "no-store, no-cache" }, { "Pragma", "no-cache" } };
        cloud.route(ping, [](Exchange &exchange) { exchange.respond(200, "ok", "text/plain"); });
    }

    // --- Hotwords --------------------------------------------------------------------------------

    cloud.route(Route::bearer("GET", QStringLiteral("/api/interview/hotwords")),
        [this](Exchange &exchange) { exchange.respondOk(hotwordsAnswer(accountOf(exchange.request()))); });

    Route replace = Route::bearer("PUT", QStringLiteral("/api/interview/hotwords"), true);
    replace.check = [](const RecordedRequest &request) {
        QStringList problems = checkBodyKeys(request, { QStringLiteral("items") });
        const QJsonValue items = request.json().toObject().value(QStringLiteral("items"));
        if (!items.isArray()) {
            return problems << request.describe() + QStringLiteral(": items is not a list");
        }
        for (const auto &item : items.toArray()) {
            const QJsonObject object = item.toObject();
            if (object.keys() != QStringList { QStringLiteral("text") } || !object.value(QStringLiteral("text")).isString()) {
                problems.append(request.describe() + QStringLiteral(": every item is {\"text\": <text>}"));
                break;
            }
        }
        return problems;
    };
    cloud.route(replace, [this](Exchange &exchange) {
        QStringList stored;
        for (const auto &item : exchange.request().json().toObject().value(QStringLiteral("items")).toArray()) {
            const QString text = item.toObject().value(QStringLiteral("text")).toString().trimmed();
            if (!text.isEmpty() && !stored.contains(text)) {
                stored.append(text);
            }
        }
        const QString account = accountOf(exchange.request());
        m_hotwords.insert(account, stored);
        exchange.respondOk(hotwordsAnswer(account));
    });

    Route generate = Route::bearer("POST", QStringLiteral("/api/interview/hotwords/generate"), true);
    generate.keyOrder
        = { { QString(), { QStringLiteral("resume_id"), QStringLiteral("jd_analysis_attempt_id"), QStringLiteral("apply") } } };
    generate.check = [](const RecordedRequest &request) {
        QStringList problems = checkBodyKeys(
            request, { QStringLiteral("resume_id"), QStringLiteral("apply") }, { QStringLiteral("jd_analysis_attempt_id") });
        const QJsonObject body = request.json().toObject();
        const QString where = request.describe() + QStringLiteral(": ");
        if (!isIntegral(body.value(QStringLiteral("resume_id")))) {
            problems.append(where + QStringLiteral("resume_id is not an integer"));
        }
        if (body.contains(QStringLiteral("jd_analysis_attempt_id")) && !isIntegral(body.value(QStringLiteral("jd_analysis_attempt_id")))) {
            problems.append(where + QStringLiteral("jd_analysis_attempt_id is not an integer"));
        }
        if (body.value(QStringLiteral("apply")) != QJsonValue(false)) {
            problems.append(where + QStringLiteral("apply is not false"));
        }
        return problems;
    };
    cloud.route(generate, [this](Exchange &exchange) {
        const QString resumeId = QString::number(exchange.request().json().toObject().value(QStringLiteral("resume_id")).toInteger());
        const QString account = accountOf(exchange.request());
        const std::optional<StoredResume> found = resume(resumeId);
        if (!found || found->account != account) {
            exchange.respondBusinessError(resumeNotFoundBusinessCode, QStringLiteral("简历不存在"));
            return;
        }
        const QStringList hotwords = m_hotwords.value(account);
        QJsonArray items;
        qint64 skipped = 0;
        for (const QString &text : std::as_const(m_suggestions)) {
            if (hotwords.contains(text)) {
                ++skipped;
                continue;
            }
            items.append(QJsonObject { { QStringLiteral("id"), 0 }, { QStringLiteral("text"), text } });
        }
        exchange.respondOk(QJsonObject { { QStringLiteral("term_count"), hotwords.size() }, { QStringLiteral("added_count"), 0 },
            { QStringLiteral("skipped_count"), skipped }, { QStringLiteral("items"), items } });
    });

    // --- Live session ----------------------------------------------------------------------------

    Route prepare = Route::bearer("POST", QStringLiteral("/api/interview/session/edge_prepare"), true);
    sessionQuery(prepare, true);
    prepare.check = [](const RecordedRequest &request) {
        QStringList problems = checkSessionQuery(request);
        if (request.json() != QJsonValue(QJsonObject { { QStringLiteral("default_answer_instruction"), QString() } })) {
            problems.append(request.describe() + QStringLiteral(": the body is not {\"default_answer_instruction\": \"\"}"));
        }
        return problems;
    };
    cloud.route(prepare, [this](Exchange &exchange) {
        const RecordedRequest &request = exchange.request();
        const QString nodeId = request.queryValue(QStringLiteral("edge_node_id"));
        const auto node = edgeNode(nodeId);
        if (!node) {
            exchange.respondBusinessError(edgeNodeUnavailableBusinessCode, QStringLiteral("边缘节点不可用"));
            return;
        }
        if (const auto reason
            = languageRefusal(nodeId, request.queryValue(QStringLiteral("type")), request.queryValue(QStringLiteral("translateTo")))) {
            exchange.respondJson(200,
                { { QStringLiteral("code"), languageRejectedBusinessCode }, { QStringLiteral("msg"), QStringLiteral("语言组合不可用") },
                    { QStringLiteral("data"), QJsonObject { { QStringLiteral("reason"), *reason } } } });
            return;
        }
        const QString accountToken = QString::fromUtf8(exchange.request().header("Authorization")).remove(QStringLiteral("Bearer ")).trimmed();
        if (outOfPoints(accountToken)) {
            exchange.respondBusinessError(pointsExhaustedBusinessCode, QStringLiteral("点数不足"));
            return;
        }
        EdgeSession session;
        session.sessionId = m_edgeSessions.size() + 1;
        session.token = QStringLiteral("edge-token-%1").arg(session.sessionId);
        session.nodeId = nodeId;
        session.region = node->value(QStringLiteral("region")).toString();
        session.accountToken = accountToken;
        m_edgeSessions.append(session);
        exchange.respondOk(QJsonObject { { QStringLiteral("session_id"), session.sessionId },
            { QStringLiteral("context_id"), session.sessionId + 9000 }, { QStringLiteral("edge_session_token"), session.token },
            { QStringLiteral("edge_ws_url"),
                m_cloud->webSocketUrl(
                    QString::fromLatin1(edgeSessionPath) + QStringLiteral("?session_id=") + QString::number(session.sessionId)) },
            { QStringLiteral("edge_token_expires_at_ms"), m_clockMs + 60000 }, { QStringLiteral("edge_node_id"), session.nodeId },
            { QStringLiteral("edge_region"), session.region } });
    });

    Route session;
    session.path = QString::fromLatin1(sessionPath);
    session.webSocket = true;
    session.auth = Auth::QueryToken;
    sessionQuery(session, false);
    session.check = checkSessionQuery;
    cloud.route(
        session, [this](Exchange &exchange) {
            const QString token = exchange.request().queryValue(QStringLiteral("token"));
            exchange.acceptWebSocket([this, token](QWebSocket *socket) { openSession(socket, token, 0); });
        });

    // The edge node's socket: its own one-time token in the query, never the account's.
    Route edge;
    edge.path = QString::fromLatin1(edgeSessionPath);
    edge.webSocket = true;
    edge.auth = Auth::None;
    edge.requiredQuery = { QStringLiteral("session_id"), QStringLiteral("token") };
    edge.check = [this](const RecordedRequest &request) {
        const qint64 id = request.queryValue(QStringLiteral("session_id")).toLongLong();
        const QString token = request.queryValue(QStringLiteral("token"));
        if (id < 1 || id > m_edgeSessions.size() || m_edgeSessions[id - 1].token != token) {
            return QStringList { request.describe() + QStringLiteral(": token is not the edge token of session %1").arg(id) };
        }
        return QStringList();
    };
    cloud.route(edge, [this](Exchange &exchange) {
        EdgeSession &prepared = m_edgeSessions[exchange.request().queryValue(QStringLiteral("session_id")).toLongLong() - 1];
        if (prepared.used) {
            exchange.refuseWebSocket(401, "edge token already used");
            return;
        }
        prepared.used = true;
        exchange.acceptWebSocket(
            [this, token = prepared.accountToken, id = prepared.sessionId](QWebSocket *socket) { openSession(socket, token, id); });
    });
}

void FakeInterviewCloud::seedDemo(FakeCloud &cloud)
{
    // The demo resumes are the demo account's (the accounts are seeded first).
    const auto demo = cloud.area<FakeUserCloud>().accountOfPhone(QLatin1String(FakeUserCloud::demoPhone));
    const QString account = demo ? demo->userId : QString();
    addResume(QStringLiteral("后端工程师简历"), {}, demoResumeZh(), account);
    addResume(QStringLiteral("Product manager resume"), {}, demoResumeEn(), account);
    m_hotwords.insert(account, { QStringLiteral("Kubernetes"), QStringLiteral("gRPC") });
}

namespace {

// One object of a demo resume's texts.
QJsonObject item(std::initializer_list<std::pair<const char *, QString>> fields)
{
    QJsonObject object;
    for (const auto &[key, value] : fields) {
        object.insert(QLatin1String(key), value);
    }
    return object;
}

} // namespace

QJsonObject FakeInterviewCloud::demoResumeZh()
{
    return QJsonObject {
        { QStringLiteral("metadata"),
            item({ { "personal_info_section_title", QStringLiteral("个人信息") }, { "professional_experience_section_title", QStringLiteral("工作经历") },
                { "education_section_title", QStringLiteral("教育经历") }, { "projects_section_title", QStringLiteral("项目经历") } }) },
        { QStringLiteral("personal_info"),
            item({ { "avatar", QString() }, { "name", QStringLiteral("演示用户") }, { "phone", QStringLiteral("138 0013 8000") },
                { "email", QStringLiteral("demo@example.com") }, { "other", QStringLiteral("上海 · 五年后端开发经验\n求职意向：后端工程师") } }) },
        { QStringLiteral("professional_experience"),
            QJsonArray { item({ { "company", QStringLiteral("星河科技") }, { "position", QStringLiteral("高级后端工程师") },
                             { "duration", QStringLiteral("2021.03 - 至今") }, { "location", QStringLiteral("上海") },
                             { "description", QStringLiteral("负责订单与支付服务的拆分和重构，接口平均延迟降低 40%。\n搭建基于 Kubernetes 的灰度发布流程。") } }),
                item({ { "company", QStringLiteral("云帆网络") }, { "position", QStringLiteral("后端工程师") }, { "duration", QStringLiteral("2019.07 - 2021.02") },
                    { "location", QStringLiteral("杭州") }, { "description", QStringLiteral("用 gRPC 重写内部消息网关，支撑日均千万级消息。") } }) } },
        { QStringLiteral("education"),
            QJsonArray { item({ { "institution", QStringLiteral("华东理工大学") }, { "location", QStringLiteral("上海") },
                { "degree_program", QStringLiteral("计算机科学与技术 本科") }, { "duration", QStringLiteral("2015.09 - 2019.06") },
                { "description", QStringLiteral("主修课程：数据结构、操作系统、计算机网络") } }) } },
        { QStringLiteral("projects"),
            QJsonArray { item({ { "name", QStringLiteral("实时风控平台") }, { "description", QStringLiteral("基于流式计算的交易风控，规则热更新，命中后 200 毫秒内拦截。") },
                { "duration", QStringLiteral("2022.01 - 2022.09") }, { "role", QStringLiteral("技术负责人") }, { "location", QStringLiteral("上海") } }) } },
        { QStringLiteral("custom_sections"),
            QJsonArray { item({ { "section_title", QStringLiteral("专业技能") },
                             { "section_content", QStringLiteral("Go、C++、MySQL、Redis、Kafka、Kubernetes") } }),
                item({ { "section_title", QStringLiteral("证书") }, { "section_content", QStringLiteral("CKA 认证（2022）") } }) } },
    };
}

QJsonObject FakeInterviewCloud::demoResumeEn()
{
    return QJsonObject {
        { QStringLiteral("metadata"),
            item({ { "personal_info_section_title", QStringLiteral("Contact Information") },
                { "professional_experience_section_title", QStringLiteral("Experience") }, { "education_section_title", QStringLiteral("Education") },
                { "projects_section_title", QStringLiteral("Projects") } }) },
        { QStringLiteral("personal_info"),
            item({ { "avatar", QString() }, { "name", QStringLiteral("Alex Demo") }, { "phone", QStringLiteral("+86 138 0013 8000") },
                { "email", QStringLiteral("demo@example.com") }, { "other", QStringLiteral("Shanghai · open to hybrid roles") } }) },
        { QStringLiteral("professional_experience"),
            QJsonArray { item({ { "company", QStringLiteral("Northwind Apps") }, { "position", QStringLiteral("Product Manager") },
                { "duration", QStringLiteral("2020 - now") }, { "location", QStringLiteral("Shanghai") },
                { "description", QStringLiteral("Led the mobile checkout redesign; conversion up 12%.") } }) } },
        { QStringLiteral("education"),
            QJsonArray { item({ { "institution", QStringLiteral("Fudan University") }, { "location", QStringLiteral("Shanghai") },
                { "degree_program", QStringLiteral("B.A. Economics") }, { "duration", QStringLiteral("2014 - 2018") },
                { "description", QString() } }) } },
        { QStringLiteral("projects"),
            QJsonArray { item({ { "name", QStringLiteral("Loyalty programme") }, { "description", QStringLiteral("From research to launch in 14 weeks.") },
                { "duration", QStringLiteral("2022") }, { "role", QStringLiteral("Owner") }, { "location", QStringLiteral("Remote") } }) } },
        { QStringLiteral("custom_sections"),
            QJsonArray { item({ { "section_title", QStringLiteral("Languages") }, { "section_content", QStringLiteral("English, Mandarin") } }) } },
    };
}

QString FakeInterviewCloud::accountOf(const RecordedRequest &request) const
{
    const QString token = QString::fromUtf8(request.header("authorization").mid(7));
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(token);
    return account ? account->userId : QString();
}

void FakeInterviewCloud::applyUpdate(Exchange &exchange)
{
    const QString id = exchange.request().pathParams.value(QStringLiteral("id"));
    const QString account = accountOf(exchange.request());
    const auto found = std::find_if(m_resumes.begin(), m_resumes.end(),
        [&id, &account](const StoredResume &r) { return r.id == id && r.account == account; });
    if (found == m_resumes.end()) {
        // Deleted while the PATCH was held.
        exchange.respondJson(404, { { QStringLiteral("code"), resumeNotFoundBusinessCode }, { QStringLiteral("msg"), QStringLiteral("简历不存在") } });
        return;
    }
    const QJsonObject body = exchange.request().json().toObject();
    if (body.contains(QStringLiteral("resume"))) {
        found->resume = body.value(QStringLiteral("resume")).toObject();
        m_storedDocuments.append({ id, found->resume });
    } else {
        found->title = body.value(QStringLiteral("title")).toString();
    }
    found->updateAt = (m_clockMs += 1000);
    exchange.respondOk();
}

Exchange *FakeInterviewCloud::takeHeldUpdate()
{
    while (!m_heldUpdates.isEmpty()) {
        if (Exchange *held = m_heldUpdates.takeFirst(); held && !held->isAnswered()) {
            return held;
        }
    }
    return nullptr;
}

int FakeInterviewCloud::heldResumeUpdates() const
{
    return int(std::count_if(m_heldUpdates.cbegin(), m_heldUpdates.cend(), [](const QPointer<Exchange> &e) { return e && !e->isAnswered(); }));
}

bool FakeInterviewCloud::releaseResumeUpdate()
{
    Exchange *held = takeHeldUpdate();
    if (held) {
        applyUpdate(*held);
    }
    return held != nullptr;
}

bool FakeInterviewCloud::failResumeUpdate(int httpStatus)
{
    Exchange *held = takeHeldUpdate();
    if (held) {
        held->respondJson(httpStatus, { { QStringLiteral("code"), httpStatus }, { QStringLiteral("msg"), QStringLiteral("保存失败") } });
    }
    return held != nullptr;
}

bool FakeInterviewCloud::failResumeUpdateWithCode(qint64 businessCode, const QString &message)
{
    Exchange *held = takeHeldUpdate();
    if (held) {
        held->respondBusinessError(businessCode, message);
    }
    return held != nullptr;
}

QString FakeInterviewCloud::addResume(const QString &title, const QString &id, const QJsonObject &resume, const QString &account)
{
    StoredResume stored;
    stored.account = account;
    stored.id = id.isEmpty() ? QString::number(m_nextResume++) : id;
    stored.title = title;
    stored.updateAt = (m_clockMs += 1000);
    stored.contextDtime = stored.updateAt - 500;
    stored.resume = resume;
    m_resumes.append(stored);
    return stored.id;
}

bool FakeInterviewCloud::setResumeAvatar(const QString &id, const QString &avatar)
{
    for (StoredResume &stored : m_resumes) {
        if (stored.id == id) {
            QJsonObject info = stored.resume.value(QStringLiteral("personal_info")).toObject();
            info.insert(QStringLiteral("avatar"), avatar);
            stored.resume.insert(QStringLiteral("personal_info"), info);
            return true;
        }
    }
    return false;
}

std::optional<FakeInterviewCloud::StoredResume> FakeInterviewCloud::resume(const QString &id) const
{
    for (const StoredResume &stored : m_resumes) {
        if (stored.id == id) {
            return stored;
        }
    }
    return std::nullopt;
}

QList<FakeInterviewCloud::StoredResume> FakeInterviewCloud::resumes() const
{
    QList<StoredResume> out = m_resumes;
    std::stable_sort(out.begin(), out.end(), [](const StoredResume &a, const StoredResume &b) { return a.updateAt > b.updateAt; });
    return out;
}

QList<FakeInterviewCloud::StoredResume> FakeInterviewCloud::resumesOf(const QString &account) const
{
    QList<StoredResume> out = resumes();
    out.removeIf([&account](const StoredResume &r) { return r.account != account; });
    return out;
}

bool FakeInterviewCloud::outOfPoints(const QString &accountToken) const
{
    const auto account = m_cloud->area<FakeUserCloud>().accountOfToken(accountToken);
    return account && account->point <= 0;
}

void FakeInterviewCloud::openSession(QWebSocket *socket, const QString &accountToken, qint64 edgeSessionId)
{
    m_sessionSockets.append(socket);
    auto *peer = new FakeInterviewSessionPeer(socket, m_sessionScript, socket);
    m_sessionPeers.append(peer);
    if (outOfPoints(accountToken)) {
        // The service refuses a session of an account without points the moment it opens.
        peer->sendCode(pointsExhaustedBusinessCode, QStringLiteral("点数不足"));
        peer->close();
        return;
    }
    if (m_sessionOpened) {
        m_sessionOpened(*peer, accountToken, edgeSessionId);
    }
}

QList<FakeInterviewSessionPeer *> FakeInterviewCloud::sessionPeers() const
{
    QList<FakeInterviewSessionPeer *> out;
    for (const auto &peer : m_sessionPeers) {
        if (peer) {
            out.append(peer);
        }
    }
    return out;
}

QList<QWebSocket *> FakeInterviewCloud::sessionSockets() const
{
    QList<QWebSocket *> out;
    for (const auto &socket : m_sessionSockets) {
        if (socket) {
            out.append(socket);
        }
    }
    return out;
}

QJsonObject FakeInterviewCloud::summaryOf(const StoredResume &resume, bool withDocument) const
{
    bool numeric = false;
    const qint64 number = resume.id.toLongLong(&numeric);
    QJsonObject summary { { QStringLiteral("resume_id"), numeric ? QJsonValue(number) : QJsonValue(resume.id) },
        { QStringLiteral("title"), resume.title }, { QStringLiteral("update_at"), resume.updateAt },
        { QStringLiteral("context_dtime"), resume.contextDtime ? QJsonValue(*resume.contextDtime) : QJsonValue() } };
    if (withDocument) {
        // A resume without a document yet (just created) carries none.
        summary.insert(QStringLiteral("resume"), resume.resume.isEmpty() ? QJsonValue() : QJsonValue(resume.resume));
    }
    return summary;
}

QJsonObject FakeInterviewCloud::catalogFor(const QString &nodeId, const QString &locale) const
{
    if (const auto it = m_catalogs.constFind(nodeId); it != m_catalogs.cend()) {
        return *it;
    }
    const QString chinese = locale == QStringLiteral("zh-CN") ? QStringLiteral("中文") : QStringLiteral("Chinese");
    const QString english = QStringLiteral("English (US)");
    return QJsonObject {
        { QStringLiteral("node_id"), nodeId },
        { QStringLiteral("revision"), QStringLiteral("r1") },
        { QStringLiteral("default_source"), QStringLiteral("zh-CN") },
        { QStringLiteral("sources"),
            QJsonArray { languageOption(QStringLiteral("zh-CN"), chinese, { QStringLiteral("en-US") }, QStringLiteral("en-US")),
                languageOption(QStringLiteral("en-US"), english, { QStringLiteral("zh-CN") }, QString()) } },
        { QStringLiteral("targets"),
            QJsonArray { QJsonObject { { QStringLiteral("code"), QStringLiteral("zh-CN") }, { QStringLiteral("label"), chinese } },
                QJsonObject { { QStringLiteral("code"), QStringLiteral("en-US") }, { QStringLiteral("label"), english } } } },
    };
}

std::optional<QJsonObject> FakeInterviewCloud::edgeNode(const QString &id) const
{
    if (!m_edgeNodes) {
        if (id == QStringLiteral("sh-1")) {
            return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("region"), QStringLiteral("cn-east") } };
        }
        if (id == QStringLiteral("gz-1")) {
            return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("region"), QStringLiteral("cn-south") } };
        }
        return std::nullopt;
    }
    for (const auto &node : *m_edgeNodes) {
        if (node.toObject().value(QStringLiteral("id")).toString() == id) {
            return node.toObject();
        }
    }
    return std::nullopt;
}

std::optional<QString> FakeInterviewCloud::languageRefusal(const QString &nodeId, const QString &source, const QString &target) const
{
    const QJsonObject catalog = catalogFor(nodeId, QStringLiteral("en-US"));
    for (const auto &option : catalog.value(QStringLiteral("sources")).toArray()) {
        if (option.toObject().value(QStringLiteral("code")).toString() != source) {
            continue;
        }
        if (target.isEmpty() || option.toObject().value(QStringLiteral("translation_targets")).toArray().contains(target)) {
            return std::nullopt;
        }
        return QStringLiteral("unsupported_translation_pair");
    }
    return QStringLiteral("unsupported_source_language");
}

QJsonObject FakeInterviewCloud::hotwordsAnswer(const QString &account) const
{
    const QStringList hotwords = m_hotwords.value(account);
    QJsonArray items;
    for (qsizetype i = 0; i < hotwords.size(); ++i) {
        items.append(QJsonObject { { QStringLiteral("id"), i + 1 }, { QStringLiteral("text"), hotwords[i] } });
    }
    return QJsonObject { { QStringLiteral("term_count"), hotwords.size() }, { QStringLiteral("items"), items } };
}

} // namespace vq::test
