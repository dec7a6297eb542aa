#include "interview_call.h"
#include "suite_main.h"

#include "interview/api/interview_api_impl.h"

#include "fake_cloud_interview.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// Whether a call came back Ok, and its error otherwise.
struct Outcome {
    bool ok = false;
    std::exception_ptr error;
};

template<typename T> QCoro::Task<Outcome> outcomeOf(QCoro::Task<Result<T>> task)
{
    const Result<T> result = co_await std::move(task);
    co_return Outcome { result.isOk(), result.isError() ? result.error() : std::exception_ptr() };
}

const QString kResumeId = QStringLiteral("12");

QCoro::Task<Outcome> call(InterviewApi &api, const QString &operation)
{
    if (operation == QLatin1String("listResumes")) {
        return outcomeOf(api.listResumes(3));
    }
    if (operation == QLatin1String("getResume")) {
        return outcomeOf(api.getResume(kResumeId));
    }
    if (operation == QLatin1String("createResume")) {
        return outcomeOf(api.createResume(QStringLiteral("后端简历")));
    }
    if (operation == QLatin1String("updateResume")) {
        return outcomeOf(
            api.updateResume(kResumeId, Resume::fromJson(QJsonObject { { "personal_info", QJsonObject { { "name", "Ada" } } } })));
    }
    if (operation == QLatin1String("updateResumeTitle")) {
        return outcomeOf(api.updateResumeTitle(kResumeId, QStringLiteral("新标题")));
    }
    if (operation == QLatin1String("deleteResume")) {
        return outcomeOf(api.deleteResume(kResumeId));
    }
    if (operation == QLatin1String("languagesMain")) {
        return outcomeOf(api.getInterviewLanguages(QStringLiteral("zh-CN"), QString()));
    }
    if (operation == QLatin1String("languagesEdge")) {
        return outcomeOf(api.getInterviewLanguages(QStringLiteral("en-US"), QStringLiteral("sh-1")));
    }
    if (operation == QLatin1String("modelTiers")) {
        return outcomeOf(api.getInterviewModelTiers());
    }
    if (operation == QLatin1String("edgeNodes")) {
        return outcomeOf(api.listInterviewEdgeNodes());
    }
    if (operation == QLatin1String("hotwords")) {
        return outcomeOf(api.listInterviewHotwords());
    }
    if (operation == QLatin1String("replaceHotwords")) {
        return outcomeOf(api.replaceInterviewHotwords({ QStringLiteral("Kubernetes"), QStringLiteral("gRPC") }));
    }
    if (operation == QLatin1String("generateHotwords")) {
        return outcomeOf(api.generateInterviewHotwords(12, std::nullopt));
    }
    if (operation == QLatin1String("generateHotwordsForJd")) {
        return outcomeOf(api.generateInterviewHotwords(12, 7));
    }
    if (operation == QLatin1String("balance")) {
        return outcomeOf(api.getUserBalance());
    }
    qFatal("unknown operation %s", qPrintable(operation));
}

// A signed-in client with resume 12 stored and a profile holding 1200 points.
struct InterviewApiRig {
    InterviewApiRig()
    {
        rig.signIn();
        rig.cloud.area<FakeInterviewCloud>().addResume(QStringLiteral("旧标题"), kResumeId);
    }
    void scriptProfile(const QJsonValue &data) { rig.cloud.script("GET", QStringLiteral("/api/user/profile"), reply::ok(data)); }

    ApiRig rig;
    InterviewApiImpl api { *rig.client };
};

} // namespace

class TestInterviewApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What each operation sends: method, path, exactly these query parameters, the body and the
    // authorization; the fake cloud checks the rest (headers, body keys and types) and answers.
    void requests_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("query");
        QTest::addColumn<QJsonValue>("body");
        // What the user made or removed: counted among the user's writes while it is on its way.
        QTest::addColumn<bool>("userWrite");

        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("list resumes") << "listResumes" << QByteArray("GET") << "/api/resumes" << QStringList { "page=3" } << none << false;
        QTest::newRow("get resume") << "getResume" << QByteArray("GET") << "/api/resumes/12" << QStringList() << none << false;
        QTest::newRow("create resume") << "createResume" << QByteArray("POST") << "/api/resumes" << QStringList()
                                       << QJsonValue(QJsonObject { { "title", "后端简历" } }) << true;
        QTest::newRow("update resume") << "updateResume" << QByteArray("PATCH") << "/api/resumes/12" << QStringList()
                                       << QJsonValue(QJsonObject { { "resume",
                                              QJsonObject { { "metadata",
                                                                QJsonObject { { "personal_info_section_title", "Contact Information" },
                                                                    { "professional_experience_section_title", "Experience" },
                                                                    { "education_section_title", "Education" },
                                                                    { "projects_section_title", "Projects" } } },
                                                  { "personal_info",
                                                      QJsonObject { { "avatar", "" }, { "name", "Ada" }, { "phone", "" }, { "email", "" },
                                                          { "other", "" } } },
                                                  { "professional_experience", QJsonValue() }, { "education", QJsonValue() },
                                                  { "projects", QJsonValue() }, { "custom_sections", QJsonValue() } } } }) << true;
        QTest::newRow("rename resume") << "updateResumeTitle" << QByteArray("PATCH") << "/api/resumes/12" << QStringList()
                                       << QJsonValue(QJsonObject { { "title", "新标题" } }) << true;
        QTest::newRow("delete resume") << "deleteResume" << QByteArray("DELETE") << "/api/resumes/12" << QStringList() << none << true;
        QTest::newRow("languages of the main node: locale only")
            << "languagesMain" << QByteArray("GET") << "/api/interview/languages" << QStringList { "locale=zh-CN" } << none << false;
        QTest::newRow("languages of an edge node") << "languagesEdge" << QByteArray("GET") << "/api/interview/languages"
                                                   << QStringList { "edge_node_id=sh-1", "locale=en-US" } << none << false;
        QTest::newRow("model tiers") << "modelTiers" << QByteArray("GET") << "/api/interview/model_tiers" << QStringList() << none << false;
        QTest::newRow("edge nodes") << "edgeNodes" << QByteArray("GET") << "/api/interview/session/edge_nodes" << QStringList() << none << false;
        QTest::newRow("hotwords") << "hotwords" << QByteArray("GET") << "/api/interview/hotwords" << QStringList() << none << false;
        QTest::newRow("replace hotwords") << "replaceHotwords" << QByteArray("PUT") << "/api/interview/hotwords" << QStringList()
                                          << QJsonValue(QJsonObject { { "items",
                                                 QJsonArray {
                                                     QJsonObject { { "text", "Kubernetes" } }, QJsonObject { { "text", "gRPC" } } } } }) << true;
        QTest::newRow("generate hotwords: apply is always false")
            << "generateHotwords" << QByteArray("POST") << "/api/interview/hotwords/generate" << QStringList()
            << QJsonValue(QJsonObject { { "resume_id", 12 }, { "apply", false } }) << false;
        QTest::newRow("generate hotwords for a job description")
            << "generateHotwordsForJd" << QByteArray("POST") << "/api/interview/hotwords/generate" << QStringList()
            << QJsonValue(QJsonObject { { "resume_id", 12 }, { "jd_analysis_attempt_id", 7 }, { "apply", false } }) << false;
        QTest::newRow("balance") << "balance" << QByteArray("GET") << "/api/user/profile" << QStringList() << none << false;
    }
    void requests()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QStringList, query);
        QFETCH(QJsonValue, body);
        QFETCH(bool, userWrite);

        InterviewApiRig t;
        t.scriptProfile(QJsonObject { { "point", 1200 } });
        UserWrites writes;
        t.rig.client->setUserWrites(&writes);
        QSignalSpy ended(&writes, &UserWrites::ended);
        const auto outcome = complete(call(t.api, operation));
        QVERIFY(outcome.returned());
        QVERIFY2(outcome.value->ok, qPrintable(exceptionText(outcome.value->error)));

        QCOMPARE(t.rig.cloud.requests().size(), 1);
        const RecordedRequest sent = t.rig.cloud.requests().constFirst();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sortedQuery(sent), query);
        QCOMPARE(sent.json(), body);
        QCOMPARE(sent.header("authorization"), QByteArray("Bearer tok-1"));
        QVERIFY2(sent.violations.isEmpty(), qPrintable(sent.violations.join(u'\n')));
        QCOMPARE(ended.size(), userWrite ? 1 : 0);
    }

    // Ids of the server travel as one percent-encoded path segment: a "/" or "?" inside an id can
    // neither reach another endpoint nor start a query.
    void idsArePercentEncoded_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        QTest::newRow("digits") << "7"
                                << "7";
        QTest::newRow("slash") << "a/b"
                               << "a%2Fb";
        QTest::newRow("climbing") << "../users"
                                  << "..%2Fusers";
        QTest::newRow("query and fragment") << "a b?c=1#d"
                                            << "a%20b%3Fc%3D1%23d";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("already encoded") << "a%2Fb"
                                         << "a%252Fb";
        QTest::newRow("non-ASCII") << "简历-7"
                                   << "%E7%AE%80%E5%8E%86-7";
    }
    void idsArePercentEncoded()
    {
        QFETCH(QString, id);
        QFETCH(QString, segment);
        InterviewApiRig t;
        t.rig.cloud.area<FakeInterviewCloud>().addResume(QStringLiteral("odd"), id);

        QVERIFY(complete(t.api.getResume(id)).value->isOk());
        QVERIFY(complete(t.api.updateResumeTitle(id, QStringLiteral("x"))).value->isOk());
        QVERIFY(complete(t.api.updateResume(id, Resume())).value->isOk());
        QVERIFY(complete(t.api.deleteResume(id)).value->isOk());

        const auto sent = t.rig.cloud.requests();
        QCOMPARE(sent.size(), 4);
        for (const RecordedRequest &request : sent) {
            QCOMPARE(request.path, QStringLiteral("/api/resumes/") + segment);
            QCOMPARE(request.pathParams.value(QStringLiteral("id")), id);
            QVERIFY(request.query.isEmpty());
        }
        QVERIFY(!t.rig.cloud.area<FakeInterviewCloud>().resume(id));
    }

    // An id that would name another resource is refused before anything is sent.
    void unusableIdsAreRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << "";
        QTest::newRow("dot") << ".";
        QTest::newRow("dot dot") << "..";
    }
    void unusableIdsAreRefused()
    {
        QFETCH(QString, id);
        InterviewApiRig t;
        const QList<Result<void>> results { *complete(t.api.updateResumeTitle(id, QStringLiteral("x"))).value,
            *complete(t.api.updateResume(id, Resume())).value, *complete(t.api.deleteResume(id)).value };
        for (const Result<void> &result : results) {
            QVERIFY2(result.errorAs<FormatException>(), qPrintable(result.toString()));
        }
        QVERIFY(complete(t.api.getResume(id)).value->errorAs<FormatException>());
        QVERIFY(t.rig.cloud.requests().isEmpty());
    }

    // A business code (407002: too few points) reaches the caller as the ApiError of the reply,
    // from every operation.
    void businessCodeIsAnApiError_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        const QString resume = QStringLiteral("/api/resumes/{id}");
        QTest::newRow("listResumes") << "listResumes" << QByteArray("GET") << "/api/resumes";
        QTest::newRow("getResume") << "getResume" << QByteArray("GET") << resume;
        QTest::newRow("createResume") << "createResume" << QByteArray("POST") << "/api/resumes";
        QTest::newRow("updateResume") << "updateResume" << QByteArray("PATCH") << resume;
        QTest::newRow("updateResumeTitle") << "updateResumeTitle" << QByteArray("PATCH") << resume;
        QTest::newRow("deleteResume") << "deleteResume" << QByteArray("DELETE") << resume;
        QTest::newRow("languages") << "languagesMain" << QByteArray("GET") << "/api/interview/languages";
        QTest::newRow("modelTiers") << "modelTiers" << QByteArray("GET") << "/api/interview/model_tiers";
        QTest::newRow("edgeNodes") << "edgeNodes" << QByteArray("GET") << "/api/interview/session/edge_nodes";
        QTest::newRow("hotwords") << "hotwords" << QByteArray("GET") << "/api/interview/hotwords";
        QTest::newRow("replaceHotwords") << "replaceHotwords" << QByteArray("PUT") << "/api/interview/hotwords";
        QTest::newRow("generateHotwords") << "generateHotwords" << QByteArray("POST") << "/api/interview/hotwords/generate";
        QTest::newRow("balance") << "balance" << QByteArray("GET") << "/api/user/profile";
    }
    void businessCodeIsAnApiError()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        InterviewApiRig t;
        t.rig.cloud.script(method, route, reply::businessError(407002, QStringLiteral("砺点不足")));
        const auto outcome = complete(call(t.api, operation));
        QVERIFY(outcome.returned());
        QVERIFY(!outcome.value->ok);
        const std::optional<ApiError> error = Result<void>::error(outcome.value->error).errorAs<ApiError>();
        QVERIFY2(error, qPrintable(exceptionText(outcome.value->error)));
        QCOMPARE(error->httpStatusCode(), 200);
        QCOMPARE(error->businessCode(), 407002);
        QCOMPARE(error->serverMessage(), std::optional(QStringLiteral("砺点不足")));
    }

    // The other REST outcomes of a call, as the client decides them.
    void otherOutcomes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << "500" << 500;
        QTest::newRow("expired login") << "401" << 401;
        QTest::newRow("dropped connection") << "drop" << 0;
    }
    void otherOutcomes()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        InterviewApiRig t;
        int signedOut = 0;
        t.rig.client->setOnUnauthorized([&signedOut] { ++signedOut; });
        if (kind == QLatin1String("500")) {
            t.rig.cloud.script("PUT", QStringLiteral("/api/interview/hotwords"), reply::status(500, "{\"code\":500,\"msg\":\"boom\"}"));
        } else if (kind == QLatin1String("401")) {
            t.rig.cloud.removeValidToken(QStringLiteral("tok-1"));
        } else {
            t.rig.cloud.script("PUT", QStringLiteral("/api/interview/hotwords"), reply::drop());
        }
        // A PUT is never sent twice, so a dropped connection is the answer.
        const auto result = *complete(t.api.replaceInterviewHotwords({ QStringLiteral("gRPC") })).value;
        if (status == 0) {
            QVERIFY2(result.errorAs<NetworkException>(), qPrintable(result.toString()));
            return;
        }
        const auto error = result.errorAs<ApiError>();
        QVERIFY2(error, qPrintable(result.toString()));
        QCOMPARE(error->httpStatusCode(), status);
        QCOMPARE(error->businessCode(), 0);
        QCOMPARE(signedOut, status == 401 ? 1 : 0);
    }

    // The balance is the profile's integer `point`; a profile without one is a reply of the wrong
    // shape: the call's Error, never an exception that escapes to the caller.
    void balanceReader_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<qint64>("points");
        const QJsonValue raised(QJsonValue::Undefined);
        QTest::newRow("point") << QJsonValue(QJsonObject { { "point", 1200 }, { "type", "pro" } }) << qint64(1200);
        QTest::newRow("zero") << QJsonValue(QJsonObject { { "point", 0 } }) << qint64(0);
        QTest::newRow("point missing") << QJsonValue(QJsonObject { { "type", "pro" } }) << qint64(-1);
        QTest::newRow("point null") << QJsonValue(QJsonObject { { "point", QJsonValue() } }) << qint64(-1);
        QTest::newRow("point a text") << QJsonValue(QJsonObject { { "point", "1200" } }) << qint64(-1);
        QTest::newRow("point a fraction") << QJsonValue(QJsonObject { { "point", 12.5 } }) << qint64(-1);
        QTest::newRow("no data") << raised << qint64(-1);
        QTest::newRow("data a number") << QJsonValue(1200) << qint64(-1);
    }
    void balanceReader()
    {
        QFETCH(QJsonValue, data);
        QFETCH(qint64, points);
        InterviewApiRig t;
        t.scriptProfile(data);
        const auto outcome = complete(t.api.getUserBalance());
        QVERIFY(outcome.done);
        QVERIFY2(outcome.returned(), qPrintable(exceptionText(outcome.raised)));
        if (points < 0) {
            QVERIFY(outcome.value->errorAs<TypeError>());
            return;
        }
        QVERIFY2(outcome.value->isOk(), qPrintable(outcome.value->toString()));
        QCOMPARE(outcome.value->value(), points);
    }

    // A strict reader's TypeError is the call's Error, as the client's other reply failures are;
    // the lenient feature readers accept odd fields but still need an object.
    void replyReaders_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<QString>("expected"); // "ok", "typeError" or the text of the Error

        const QJsonValue none(QJsonValue::Undefined);
        QTest::newRow("resume list without total_pages")
            << "listResumes" << QByteArray("GET") << "/api/resumes" << QJsonValue(QJsonObject { { "resumes", QJsonArray() } }) << "typeError";
        QTest::newRow("resume list without data") << "listResumes" << QByteArray("GET") << "/api/resumes" << none << "typeError";
        QTest::newRow("resume with a numeric title")
            << "getResume" << QByteArray("GET") << "/api/resumes/{id}"
            << QJsonValue(QJsonObject { { "resume_id", 12 }, { "title", 5 }, { "update_at", 1 } }) << "typeError";
        QTest::newRow("tier label of another type")
            << "modelTiers" << QByteArray("GET") << "/api/interview/model_tiers"
            << QJsonValue(QJsonObject { { "tiers", QJsonArray { QJsonObject { { "id", "speed" }, { "label", 3 } } } } }) << "typeError";
        QTest::newRow("tiers without data") << "modelTiers" << QByteArray("GET") << "/api/interview/model_tiers" << none << "typeError";
        QTest::newRow("edge nodes not a list: none") << "edgeNodes" << QByteArray("GET") << "/api/interview/session/edge_nodes"
                                                     << QJsonValue(QJsonObject { { "nodes", "x" } }) << "ok";
        QTest::newRow("edge nodes data a list")
            << "edgeNodes" << QByteArray("GET") << "/api/interview/session/edge_nodes" << QJsonValue(QJsonArray()) << "typeError";
        QTest::newRow("hotword fields of any type") << "hotwords" << QByteArray("GET") << "/api/interview/hotwords"
                                                    << QJsonValue(QJsonObject { { "term_count", "2" },
                                                           { "items", QJsonArray { QJsonObject { { "id", "x" }, { "text", 5 } }, 7 } } })
                                                    << "ok";
        QTest::newRow("hotwords without data") << "hotwords" << QByteArray("GET") << "/api/interview/hotwords" << none << "typeError";
        QTest::newRow("language catalog not an object")
            << "languagesMain" << QByteArray("GET") << "/api/interview/languages" << QJsonValue(QJsonArray())
            << "FormatException: language catalog must be an object";
        QTest::newRow("language catalog without data") << "languagesMain" << QByteArray("GET") << "/api/interview/languages" << none
                                                       << "FormatException: language catalog must be an object";
        QTest::newRow("rename answered with data")
            << "updateResumeTitle" << QByteArray("PATCH") << "/api/resumes/{id}" << QJsonValue(QJsonObject { { "id", 12 } }) << "ok";
        QTest::newRow("delete answered with a text")
            << "deleteResume" << QByteArray("DELETE") << "/api/resumes/{id}" << QJsonValue(QStringLiteral("deleted")) << "ok";
    }
    void replyReaders()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QJsonValue, data);
        QFETCH(QString, expected);
        InterviewApiRig t;
        t.rig.cloud.script(method, route, reply::ok(data));
        const auto outcome = complete(call(t.api, operation));
        QVERIFY(outcome.done);
        QVERIFY2(outcome.returned(), qPrintable(exceptionText(outcome.raised)));
        if (expected == QLatin1String("typeError")) {
            QVERIFY(!outcome.value->ok);
            QVERIFY2(exceptionText(outcome.value->error).startsWith(QStringLiteral("TypeError: ")),
                     qPrintable(exceptionText(outcome.value->error)));
            return;
        }
        if (expected == QLatin1String("ok")) {
            QVERIFY2(outcome.value->ok, qPrintable(exceptionText(outcome.value->error)));
        } else {
            QCOMPARE(exceptionText(outcome.value->error), expected);
        }
    }

    // The fake cloud holds the session query to its exact spelling, so that the session tests
    // catch a client that "corrects" the camelCase keys or frames raw audio.
    void fakeRefusesMisspelledSessionQuery_data()
    {
        QTest::addColumn<QString>("replaced"); // the key left out, if any
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("violation");
        QTest::newRow("as sent") << QString() << QString() << QString() << QString();
        QTest::newRow("silence_timeout") << "silenceTimeout"
                                         << "silence_timeout"
                                         << "800"
                                         << "unexpected query parameter silence_timeout";
        QTest::newRow("knowledge_base") << "knowledgeBase"
                                        << "knowledge_base"
                                        << "true"
                                        << "unexpected query parameter knowledge_base";
        QTest::newRow("translate_to") << QString() << "translate_to"
                                      << "en-US"
                                      << "unexpected query parameter translate_to";
        QTest::newRow("knowledgeBase as 1") << QString() << "knowledgeBase"
                                            << "1"
                                            << "knowledgeBase is \"1\"";
        QTest::newRow("framed singleStream") << QString() << "audio_protocol"
                                             << "framed-v1"
                                             << "singleStream sends raw audio";
        QTest::newRow("edge key on the cloud path") << QString() << "edge_node_id"
                                                    << "sh-1"
                                                    << "unexpected query parameter edge_node_id";
    }
    void fakeRefusesMisspelledSessionQuery()
    {
        QFETCH(QString, replaced);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, violation);
        InterviewApiRig t;
        QStringList seen;
        t.rig.cloud.setViolationHandler([&seen](const QString &text) { seen.append(text); });
        QueryParams query { { "type", "zh-CN" }, { "mode", "singleStream" }, { "model_tier", "speed" }, { "silenceTimeout", "800" },
            { "knowledgeBase", "true" } };
        query.remove(replaced);
        if (!key.isEmpty()) {
            query.insert(key, value);
        }
        const auto result = complete(t.rig.client->connectWebSocket(QString::fromLatin1(FakeInterviewCloud::sessionPath), query));
        QVERIFY(result.returned());
        if (violation.isEmpty()) {
            QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u'\n')));
            QVERIFY(result.value->isOk());
            result.value->value()->close();
            return;
        }
        QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [&violation](const QString &text) { return text.contains(violation); }),
            qPrintable(seen.join(u'\n')));
        QVERIFY(result.value->isError());
    }

    // The lenient readers: an edge node's flags are true only for JSON true, and absent texts are empty.
    void edgeNodesReadLeniently()
    {
        InterviewApiRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/interview/session/edge_nodes"),
            reply::ok(QJsonObject { { "nodes",
                QJsonArray { QJsonObject { { "id", "sh-1" }, { "healthy", "true" }, { "alive", true }, { "error", "  " } }, 3 } } }));
        const auto result = *complete(t.api.listInterviewEdgeNodes()).value;
        QVERIFY2(result.isOk(), qPrintable(result.toString()));
        QCOMPARE(result.value().nodes.size(), 1);
        const InterviewEdgeNodeApiModel &node = result.value().nodes.first();
        QCOMPARE(node.id, QStringLiteral("sh-1"));
        QCOMPARE(node.region, QString());
        QCOMPARE(node.status, QStringLiteral("unknown"));
        QVERIFY(!node.healthy);
        QVERIFY(node.alive);
        QCOMPARE(node.error, std::nullopt);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewApi)
#include "tst_interview_api.moc"
