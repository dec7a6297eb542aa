#include "interview_call.h"
#include "suite_main.h"

#include "interview/data/interview_repository_impl.h"
#include "interview/api/interview_api_impl.h"

#include "fake_cloud_interview.h"

#include <QJsonArray>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

InterviewModelTierRef tier(const QString &id)
{
    return std::make_shared<const InterviewModelTier>(InterviewModelTier { id, id, id, QString(), 1, false });
}

InterviewCopilotSessionSettings sessionSettings(InterviewCopilotSessionMode mode)
{
    InterviewCopilotSessionSettings settings;
    settings.mode = mode;
    settings.modelTier = tier(QStringLiteral("speed"));
    return settings;
}

// The interview API whose errors the test can compare by identity.
class RecordingInterviewApi final : public InterviewApiImpl
{
public:
    using InterviewApiImpl::InterviewApiImpl;

    QCoro::Task<Result<ListResumesResponseApiModel>> listResumes(int page) override
    {
        Result<ListResumesResponseApiModel> result = co_await InterviewApiImpl::listResumes(page);
        lastError = result.isError() ? result.error() : std::exception_ptr();
        co_return result;
    }
    QCoro::Task<Result<void>> deleteResume(QString id) override
    {
        Result<void> result = co_await InterviewApiImpl::deleteResume(id);
        lastError = result.error();
        co_return result;
    }

    std::exception_ptr lastError;
};

// The repository over the real API and a fresh fake cloud, signed in, with its own catalog cache.
struct RepositoryRig {
    RepositoryRig() { rig.signIn(); }

    FakeInterviewCloud &cloud() { return rig.cloud.area<FakeInterviewCloud>(); }

    ApiRig rig;
    RecordingInterviewApi api { *rig.client };
    InterviewRepositoryImpl repository { api, ApiOrigin::parse(rig.cloud.origin()), rig.preferences, rig.clock,
        std::make_shared<InterviewLanguageCatalogCacheState>() };
};

QStringList ids(const QList<Thread> &threads)
{
    QStringList out;
    for (const Thread &thread : threads) {
        out.append(thread.id);
    }
    return out;
}

QStringList catalogTierIds(const InterviewModelTierCatalog &catalog)
{
    QStringList out;
    for (const auto &t : catalog.tiers) {
        out.append(t->id);
    }
    return out;
}

QStringList hotwordTexts(const QList<InterviewHotword> &hotwords)
{
    QStringList out;
    for (const auto &hotword : hotwords) {
        out.append(hotword.text);
    }
    return out;
}

} // namespace

class TestInterviewRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // --- Live session --------------------------------------------------------------------------

    // The cloud path: the session query carries exactly these keys in this order (the settings'
    // order, the audio protocol last before the account token), three of them camelCase, the
    // switches as texts; never an edge key.
    void cloudSessionQuery_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("everything");
        QTest::addColumn<QString>("edgeNode");
        QTest::addColumn<QStringList>("query");

        const int single = int(InterviewCopilotSessionMode::singleStream);
        const int twin = int(InterviewCopilotSessionMode::doubleStream);
        QTest::newRow("doubleStream, nothing optional")
            << twin << false << QString()
            << QStringList { "type=zh-CN", "mode=doubleStream", "model_tier=speed", "silenceTimeout=800", "knowledgeBase=true",
                   "audio_protocol=framed-v1", "token=tok-1" };
        QTest::newRow("singleStream sends raw audio") << single << false << QString()
                                                      << QStringList { "type=zh-CN", "mode=singleStream", "model_tier=speed",
                                                             "silenceTimeout=800", "knowledgeBase=true", "token=tok-1" };
        QTest::newRow("resume, translation, job description, switches")
            << twin << true << QString()
            << QStringList { "resume_id=12", "type=zh-CN", "mode=doubleStream", "model_tier=speed", "silenceTimeout=1500",
                   "knowledgeBase=false", "translateTo=en-US", "jd_attempt_id=77", "audio_protocol=framed-v1", "token=tok-1" };
        QTest::newRow("a blank edge node is the cloud path") << single << false << QStringLiteral("   ")
                                                             << QStringList { "type=zh-CN", "mode=singleStream", "model_tier=speed",
                                                                    "silenceTimeout=800", "knowledgeBase=true", "token=tok-1" };
    }
    void cloudSessionQuery()
    {
        QFETCH(int, mode);
        QFETCH(bool, everything);
        QFETCH(QString, edgeNode);
        QFETCH(QStringList, query);
        RepositoryRig t;
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode(mode));
        if (everything) {
            settings.resume
                = Thread { QStringLiteral("12"), QStringLiteral("后端"), QDateTime::currentDateTime(), std::nullopt, std::nullopt };
            settings.translateToCode = QStringLiteral("en-US");
            settings.jdAttachment = InterviewJdAttachment { 77, QStringLiteral("后端工程师") };
            settings.knowledgeBaseEnabled = false;
            settings.silenceTimeout = 1500;
        }
        if (!edgeNode.isNull()) {
            settings.selectedEdgeNodeId = edgeNode;
            settings.selectedEdgeRegion = QStringLiteral("cn-east");
        }

        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.returned());
        QVERIFY2(outcome.value->isOk(), qPrintable(outcome.value->errorText()));
        QCOMPARE(t.rig.cloud.requests().size(), 1);
        const RecordedRequest sent = t.rig.cloud.requests().constFirst();
        QVERIFY(sent.webSocket);
        QCOMPARE(sent.path, QString::fromLatin1(FakeInterviewCloud::sessionPath));
        QCOMPARE(sentQuery(sent), query);
        QVERIFY(!sent.hasHeader("authorization"));
        QVERIFY2(sent.violations.isEmpty(), qPrintable(sent.violations.join(u'\n')));
        QTRY_COMPARE(t.cloud().sessionSockets().size(), 1);
        outcome.value->value()->close();
    }

    // The edge path: edge prepare on the API origin with the session query (edge keys kept) and
    // the account's authorization, then the node's socket with its one-time token only.
    void edgeSession_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QStringList>("prepareQuery");

        QTest::newRow("doubleStream with a region")
            << int(InterviewCopilotSessionMode::doubleStream) << "cn-east"
            << QStringList { "type=zh-CN", "mode=doubleStream", "model_tier=speed", "silenceTimeout=800", "knowledgeBase=true",
                   "edge_node_id=sh-1", "edge_region=cn-east", "audio_protocol=framed-v1" };
        QTest::newRow("singleStream without a region") << int(InterviewCopilotSessionMode::singleStream) << QString()
                                                       << QStringList { "type=zh-CN", "mode=singleStream", "model_tier=speed",
                                                              "silenceTimeout=800", "knowledgeBase=true", "edge_node_id=sh-1" };
    }
    void edgeSession()
    {
        QFETCH(int, mode);
        QFETCH(QString, region);
        QFETCH(QStringList, prepareQuery);
        RepositoryRig t;
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode(mode));
        settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        if (!region.isEmpty()) {
            settings.selectedEdgeRegion = region;
        }

        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.returned());
        QVERIFY2(outcome.value->isOk(), qPrintable(outcome.value->errorText()));
        const auto sent = t.rig.cloud.requests();
        QCOMPARE(sent.size(), 2);

        const RecordedRequest &prepare = sent[0];
        QCOMPARE(prepare.method, QByteArray("POST"));
        QCOMPARE(prepare.path, QStringLiteral("/api/interview/session/edge_prepare"));
        QCOMPARE(sentQuery(prepare), prepareQuery);
        QCOMPARE(prepare.json(), QJsonValue(QJsonObject { { "default_answer_instruction", "" } }));
        QCOMPARE(prepare.header("authorization"), QByteArray("Bearer tok-1"));

        const RecordedRequest &socket = sent[1];
        QVERIFY(socket.webSocket);
        QCOMPARE(socket.path, QString::fromLatin1(FakeInterviewCloud::edgeSessionPath));
        // The address's own parameter stays beside the edge token; the account token never goes there.
        QCOMPARE(sortedQuery(socket), (QStringList { "session_id=1", "token=edge-token-1" }));
        QVERIFY(!socket.hasHeader("authorization"));
        for (const RecordedRequest &request : sent) {
            QVERIFY2(request.violations.isEmpty(), qPrintable(request.violations.join(u'\n')));
        }
        QCOMPARE(t.cloud().edgeSessions().size(), 1);
        QTRY_COMPARE(t.cloud().sessionSockets().size(), 1);
        outcome.value->value()->close();
    }

    // An edge prepare answer without a usable address or token opens no socket.
    void edgeCredentialsMissing_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("blank address") << QJsonValue(QJsonObject { { "edge_ws_url", "  " }, { "edge_session_token", "t" } });
        QTest::newRow("empty token") << QJsonValue(
            QJsonObject { { "edge_ws_url", "ws://127.0.0.1:1/edge" }, { "edge_session_token", "" } });
        QTest::newRow("neither") << QJsonValue(QJsonObject { { "session_id", 5 } });
        QTest::newRow("null values") << QJsonValue(QJsonObject { { "edge_ws_url", QJsonValue() }, { "edge_session_token", QJsonValue() } });
    }
    void edgeCredentialsMissing()
    {
        QFETCH(QJsonValue, data);
        RepositoryRig t;
        t.rig.cloud.script("POST", QStringLiteral("/api/interview/session/edge_prepare"), reply::ok(data));
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode::doubleStream);
        settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.returned());
        QCOMPARE(outcome.value->errorText(), QStringLiteral("FormatException: Edge prepare response is missing WebSocket credentials"));
        QCOMPARE(t.rig.cloud.requests().size(), 1);
    }

    // An edge prepare `data` that is not an object is the start's Error, not an exception that
    // escapes to the caller.
    void edgePrepareOfTheWrongShapeIsAnError()
    {
        RepositoryRig t;
        t.rig.cloud.script("POST", QStringLiteral("/api/interview/session/edge_prepare"), reply::ok(QJsonArray { 1 }));
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode::singleStream);
        settings.selectedEdgeNodeId = QStringLiteral("sh-1");
        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.done);
        QVERIFY2(outcome.returned(), qPrintable(exceptionText(outcome.raised)));
        QVERIFY(outcome.value->errorAs<TypeError>());
        QCOMPARE(t.rig.cloud.requests().size(), 1);
    }

    // A refusal of the session's languages becomes InterviewLanguageRejectedException; every other
    // failure of edge prepare is the start's result unchanged.
    void edgePrepareRefusals_data()
    {
        QTest::addColumn<QString>("speech");
        QTest::addColumn<QString>("translateTo");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("script"); // empty: the fake decides
        QTest::addColumn<QString>("reason"); // empty: an ApiError
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("code");

        QTest::newRow("translation pair the node lacks") << "en-US"
                                                         << "ja-JP"
                                                         << "sh-1" << QString() << "unsupported_translation_pair" << 0 << qint64(0);
        QTest::newRow("speech language the node lacks")
            << "fr-FR" << QString() << "sh-1" << QString() << "unsupported_source_language" << 0 << qint64(0);
        QTest::newRow("route unavailable, sent with HTTP 409") << "zh-CN" << QString() << "sh-1"
                                                               << "route"
                                                               << "language_route_unavailable" << 0 << qint64(0);
        QTest::newRow("another reason") << "zh-CN" << QString() << "sh-1"
                                        << "other" << QString() << 200 << qint64(400199);
        QTest::newRow("body not JSON") << "zh-CN" << QString() << "sh-1"
                                       << "gateway" << QString() << 502 << qint64(0);
        QTest::newRow("unknown node") << "zh-CN" << QString() << "xx-9" << QString() << QString() << 200
                                      << FakeInterviewCloud::edgeNodeUnavailableBusinessCode;
        QTest::newRow("too few points") << "zh-CN" << QString() << "sh-1"
                                        << "points" << QString() << 200 << qint64(407002);
    }
    void edgePrepareRefusals()
    {
        QFETCH(QString, speech);
        QFETCH(QString, translateTo);
        QFETCH(QString, node);
        QFETCH(QString, script);
        QFETCH(QString, reason);
        QFETCH(int, status);
        QFETCH(qint64, code);
        RepositoryRig t;
        const QString path = QStringLiteral("/api/interview/session/edge_prepare");
        if (script == QLatin1String("route")) {
            t.rig.cloud.script("POST", path, [](Exchange &exchange) {
                exchange.respondJson(409, { { "code", 409 }, { "data", QJsonObject { { "reason", "language_route_unavailable" } } } });
            });
        } else if (script == QLatin1String("other")) {
            t.rig.cloud.script("POST", path, [](Exchange &exchange) {
                exchange.respondJson(200, { { "code", 400199 }, { "data", QJsonObject { { "reason", "maintenance" } } } });
            });
        } else if (script == QLatin1String("gateway")) {
            t.rig.cloud.script("POST", path, reply::status(502, "Bad gateway", "text/plain"));
        } else if (script == QLatin1String("points")) {
            t.rig.cloud.script("POST", path, reply::businessError(407002, QStringLiteral("砺点不足")));
        }
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode::doubleStream);
        settings.speechLanguageCode = speech;
        if (!translateTo.isEmpty()) {
            settings.translateToCode = translateTo;
        }
        settings.selectedEdgeNodeId = node;

        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.returned());
        const Result<WebSocketChannel> &result = *outcome.value;
        QVERIFY(result.isError());
        if (!reason.isEmpty()) {
            const auto rejected = result.errorAs<InterviewLanguageRejectedException>();
            QVERIFY2(rejected, qPrintable(result.errorText()));
            QCOMPARE(rejected->reason(), reason);
        } else {
            const auto error = result.errorAs<ApiError>();
            QVERIFY2(error, qPrintable(result.errorText()));
            QCOMPARE(error->httpStatusCode(), status);
            QCOMPARE(error->businessCode(), code);
        }
        // No socket was opened.
        QCOMPARE(t.rig.cloud.requests().size(), 1);
    }

    // Without a model tier the start raises before anything is sent.
    void sessionWithoutModelTierIsRaised()
    {
        RepositoryRig t;
        InterviewCopilotSessionSettings settings = sessionSettings(InterviewCopilotSessionMode::doubleStream);
        settings.modelTier = nullptr;
        const auto outcome = complete(t.repository.startInterviewCopilotSession(settings));
        QVERIFY(outcome.done);
        const auto raised = outcome.raisedAs<StateException>();
        QVERIFY(raised);
        QCOMPARE(raised->message(), QStringLiteral("Interview model tier has not been loaded"));
        QVERIFY(t.rig.cloud.requests().isEmpty());
    }

    // One in-session message changes one thing; `cut` never travels.
    void inSessionSettingsEncoding_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("json");
        QTest::newRow("model tier")
            << "tier"
            << "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"quality\",\"knowledge_base\":null,\"answer_instruction\":\"\"}";
        QTest::newRow("knowledge base off")
            << "kb"
            << "{\"question\":\"\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":false,\"answer_instruction\":\"\"}";
        QTest::newRow("typed question") << "question"
                                        << "{\"question\":\"为什么\\\"离职\\\"？\",\"cut\":\"\",\"model_tier\":\"\",\"knowledge_base\":"
                                           "null,\"answer_instruction\":\"\"}";
    }
    void inSessionSettingsEncoding()
    {
        QFETCH(QString, change);
        QFETCH(QString, json);
        RepositoryRig t;
        InterviewCopilotInSessionSettings settings;
        settings.cut = QStringLiteral("dropped");
        if (change == QLatin1String("tier")) {
            settings.modelTier = QStringLiteral("quality");
        } else if (change == QLatin1String("kb")) {
            settings.knowledgeBase = false;
        } else {
            settings.question = QStringLiteral("为什么\"离职\"？");
        }
        QCOMPARE(t.repository.encodeInterviewCopilotInSessionSettings(settings), json);
    }

    // --- Resumes -------------------------------------------------------------------------------

    // Pages of summaries, newest first, with their ids, titles and local times.
    void listResumesPages()
    {
        RepositoryRig t;
        for (int i = 0; i < 11; ++i) {
            t.cloud().addResume(QStringLiteral("简历 %1").arg(i));
        }
        const auto first = complete(t.repository.listResumes(1));
        QVERIFY2(first.value->isOk(), qPrintable(first.value->errorText()));
        QCOMPARE(first.value->value().totalPages, 2);
        QCOMPARE(first.value->value().threads.size(), 10);
        const Thread &newest = first.value->value().threads.first();
        const auto stored = t.cloud().resume(QStringLiteral("111"));
        QCOMPARE(newest.id, QStringLiteral("111"));
        QCOMPARE(newest.title, QStringLiteral("简历 10"));
        QCOMPARE(newest.updatedAt, QDateTime::fromMSecsSinceEpoch(stored->updateAt));
        QCOMPARE(newest.contextDtime, std::optional(QDateTime::fromMSecsSinceEpoch(*stored->contextDtime)));

        const auto second = complete(t.repository.listResumes(2));
        QCOMPARE(ids(second.value->value().threads), QStringList { "101" });
        QCOMPARE(sortedQuery(t.rig.cloud.requests().constLast()), QStringList { "page=2" });
    }

    // The id of a summary is the first present of resume_id, id and legacy_thread_id; a summary
    // without any fails the call with the mapper's format error as its error value, so that the
    // caller's failure (and retry) shows instead of a read that never ends.
    void resumeIdFallback_data()
    {
        QTest::addColumn<QJsonObject>("idKeys");
        QTest::addColumn<QString>("id");
        QTest::newRow("resume_id wins") << QJsonObject { { "resume_id", 12 }, { "id", 7 }, { "legacy_thread_id", 3 } } << "12";
        QTest::newRow("id") << QJsonObject { { "id", 7 }, { "legacy_thread_id", 3 } } << "7";
        QTest::newRow("legacy id as text") << QJsonObject { { "legacy_thread_id", "31" } } << "31";
        QTest::newRow("unusable resume_id is skipped") << QJsonObject { { "resume_id", "abc" }, { "id", 5 } } << "5";
        QTest::newRow("null resume_id is skipped") << QJsonObject { { "resume_id", QJsonValue() }, { "id", 5 } } << "5";
        QTest::newRow("real number truncated") << QJsonObject { { "resume_id", 12.9 } } << "12";
        QTest::newRow("no id") << QJsonObject { { "title_id", 4 } } << QString();
    }
    void resumeIdFallback()
    {
        QFETCH(QJsonObject, idKeys);
        QFETCH(QString, id);
        QJsonObject summary = idKeys;
        summary.insert("title", "后端");
        summary.insert("update_at", 1700000000000.0);
        summary.insert("context_dtime", 0);
        RepositoryRig t;
        t.cloud().addResume(QStringLiteral("x"), QStringLiteral("12"));
        t.rig.cloud.script("GET", QStringLiteral("/api/resumes/{id}"), reply::ok(summary));
        t.rig.cloud.script("POST", QStringLiteral("/api/resumes"), reply::ok(summary));
        t.rig.cloud.script(
            "GET", QStringLiteral("/api/resumes"), reply::ok(QJsonObject { { "total_pages", 1 }, { "resumes", QJsonArray { summary } } }));

        const auto got = complete(t.repository.getResume(QStringLiteral("12")));
        const auto created = complete(t.repository.createResume(QStringLiteral("后端")));
        const auto listed = complete(t.repository.listResumes(1));
        if (id.isEmpty()) {
            QVERIFY2(got.returned(), qPrintable(exceptionText(got.raised)));
            QVERIFY2(created.returned(), qPrintable(exceptionText(created.raised)));
            QVERIFY2(listed.returned(), qPrintable(exceptionText(listed.raised)));
            for (const QString &text : { got.value->errorText(), created.value->errorText(), listed.value->errorText() }) {
                QCOMPARE(text, QStringLiteral("FormatException: Resume response is missing id"));
            }
            return;
        }
        QVERIFY2(got.value->isOk(), qPrintable(exceptionText(got.raised)));
        QCOMPARE(got.value->value().id, id);
        QCOMPARE(got.value->value().updatedAt, QDateTime::fromMSecsSinceEpoch(1700000000000));
        // A context time of 0 means none.
        QCOMPARE(got.value->value().contextDtime, std::nullopt);
        QCOMPARE(created.value->value(), id);
        QCOMPARE(ids(listed.value->value().threads), QStringList { id });
    }

    // One summary without id fails the whole page.
    void pageWithOneSummaryWithoutIdFailsThePage()
    {
        RepositoryRig t;
        const QJsonObject good { { "resume_id", 1 }, { "title", "a" }, { "update_at", 1 } };
        const QJsonObject bad { { "title", "b" }, { "update_at", 2 } };
        t.rig.cloud.script("GET", QStringLiteral("/api/resumes"),
            reply::ok(QJsonObject { { "total_pages", 1 }, { "resumes", QJsonArray { good, bad } } }));
        const auto listed = complete(t.repository.listResumes(1));
        QVERIFY2(listed.returned(), qPrintable(exceptionText(listed.raised)));
        QVERIFY(listed.value->isError());
        QCOMPARE(listed.value->errorText(), QStringLiteral("FormatException: Resume response is missing id"));
    }

    // Creating, renaming, replacing and deleting a resume reach the fake's store.
    void resumeLifecycle()
    {
        RepositoryRig t;
        const auto created = complete(t.repository.createResume(QStringLiteral("后端工程师")));
        QVERIFY2(created.value->isOk(), qPrintable(created.value->errorText()));
        const QString id = created.value->value();
        QCOMPARE(t.cloud().resume(id)->title, QStringLiteral("后端工程师"));

        QVERIFY(complete(t.repository.updateResumeTitle(id, QStringLiteral("架构师"))).value->isOk());
        const QJsonObject document { { "personal_info", QJsonObject { { "name", "Ada" } } } };
        QVERIFY(complete(t.repository.updateResume(id, Resume::fromJson(document))).value->isOk());
        const auto read = complete(t.repository.getResume(id));
        QCOMPARE(read.value->value().title, QStringLiteral("架构师"));
        QCOMPARE(read.value->value().resume, std::optional(Resume::fromJson(document)));

        QVERIFY(complete(t.repository.deleteResume(id)).value->isOk());
        QVERIFY(!t.cloud().resume(id));
        const auto again = complete(t.repository.deleteResume(id));
        QCOMPARE(again.value->errorAs<ApiError>()->httpStatusCode(), 404);
    }

    // --- Catalogs ------------------------------------------------------------------------------

    // Enabled tiers with an id, sorted by order (ties keep the reply's order); the default is the
    // named tier, else the first marked default, else the first.
    void modelTiers_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QStringList>("tiers");
        QTest::addColumn<QString>("defaultTier");

        auto t = [](const char *id, int order, bool isDefault = false) {
            return QJsonObject { { "id", id }, { "order", order }, { "is_default", isDefault } };
        };
        QTest::newRow("no default_tier: speed")
            << QJsonObject { { "tiers", QJsonArray { t("speed", 2), t("other", 1) } } } << QStringList { "other", "speed" } << "speed";
        QTest::newRow("named tier missing: the one marked default")
            << QJsonObject { { "default_tier", "gone" }, { "tiers", QJsonArray { t("a", 3), t("b", 1), t("c", 2, true) } } }
            << QStringList { "b", "c", "a" } << "c";
        QTest::newRow("named tier missing, none marked: lowest order")
            << QJsonObject { { "default_tier", "gone" }, { "tiers", QJsonArray { t("a", 3), t("c", 2) } } } << QStringList { "c", "a" }
            << "c";
        QTest::newRow("disabled and id-less tiers are never listed") << QJsonObject { { "default_tier", "off" },
            { "tiers",
                QJsonArray { QJsonObject { { "id", "off" }, { "enabled", false } }, QJsonObject { { "label", "nameless" } }, t("on", 5),
                    7 } } } << QStringList { "on" } << "on";
        QTest::newRow("equal orders keep the reply's order")
            << QJsonObject { { "default_tier", "y" }, { "tiers", QJsonArray { t("x", 1), t("y", 1), t("w", 0) } } }
            << QStringList { "w", "x", "y" } << "y";
        QTest::newRow("no tiers") << QJsonObject {} << QStringList() << QString();
    }
    void modelTiers()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QStringList, tiers);
        QFETCH(QString, defaultTier);
        RepositoryRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/interview/model_tiers"), reply::ok(data));
        const auto result = complete(t.repository.getInterviewModelTiers());
        QVERIFY2(result.value->isOk(), qPrintable(result.value->errorText()));
        const InterviewModelTierCatalog &catalog = result.value->value();
        QCOMPARE(catalogTierIds(catalog), tiers);
        QCOMPARE(catalog.defaultTier() ? catalog.defaultTier()->id : QString(), defaultTier);
        if (!tiers.isEmpty()) {
            // A tier that is no longer offered falls back to the default.
            QCOMPARE(catalog.tierForId(QStringLiteral("retired")), catalog.defaultTier());
        }
    }

    // The fake's own catalog: labels fall back along id → label → short label.
    void modelTierLabels()
    {
        RepositoryRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/interview/model_tiers"),
            reply::ok(QJsonObject {
                { "tiers", QJsonArray { QJsonObject { { "id", "speed" } }, QJsonObject { { "id", "q" }, { "label", "精准" } } } } }));
        const auto catalog = complete(t.repository.getInterviewModelTiers()).value->value();
        QCOMPARE(catalog.tiers[0]->label, QStringLiteral("speed"));
        QCOMPARE(catalog.tiers[0]->shortLabel, QStringLiteral("speed"));
        QCOMPARE(catalog.tiers[1]->shortLabel, QStringLiteral("精准"));
        QCOMPARE(catalog.defaultTierId, QStringLiteral("speed"));
    }

    void edgeNodesInReplyOrder()
    {
        RepositoryRig t;
        const auto result = complete(t.repository.listInterviewEdgeNodes());
        QVERIFY2(result.value->isOk(), qPrintable(result.value->errorText()));
        const QList<InterviewEdgeNode> nodes = result.value->value();
        QCOMPARE(nodes.size(), 2);
        QCOMPARE(nodes[0].id, QStringLiteral("sh-1"));
        QCOMPARE(nodes[0].region, QStringLiteral("cn-east"));
        QCOMPARE(nodes[0].pingUrl, t.rig.cloud.url(QStringLiteral("/edge/sh-1/ping")));
        QVERIFY(nodes[0].healthy && nodes[0].alive && nodes[0].ready && nodes[0].readinessChecked);
        QCOMPARE(nodes[1].id, QStringLiteral("gz-1"));
    }

    // The language operation is the catalog repository's load: fresh from the server here.
    void languagesGoThroughTheCatalog()
    {
        RepositoryRig t;
        const auto main = complete(t.repository.getInterviewLanguages(QStringLiteral("zh-CN"), std::nullopt));
        QVERIFY2(main.value->isOk(), qPrintable(main.value->errorText()));
        QCOMPARE(main.value->value().catalog.nodeId, QStringLiteral("main"));
        QCOMPARE(main.value->value().catalog.sources.first().label, QStringLiteral("中文"));
        QVERIFY(!main.value->value().error);
        QVERIFY(main.value->value().catalog.allows(QStringLiteral("zh-CN"), QStringLiteral("en-US")));
        // Each source keeps the target the service recommends for it (none for English here).
        QCOMPARE(main.value->value().catalog.sources.at(0).code, QStringLiteral("zh-CN"));
        QCOMPARE(main.value->value().catalog.sources.at(0).recommendedTranslationTarget, QStringLiteral("en-US"));
        QCOMPARE(main.value->value().catalog.sources.at(1).code, QStringLiteral("en-US"));
        QCOMPARE(main.value->value().catalog.sources.at(1).recommendedTranslationTarget, QString());

        const auto edge = complete(t.repository.getInterviewLanguages(QStringLiteral("en-US"), QStringLiteral("sh-1")));
        QCOMPARE(edge.value->value().catalog.nodeId, QStringLiteral("sh-1"));
        QCOMPARE(sortedQuery(t.rig.cloud.requests().constLast()), (QStringList { "edge_node_id=sh-1", "locale=en-US" }));
        // The fresh catalogs were kept for a later failure.
        QCOMPARE(t.rig.preferences.keys().filter(InterviewLanguageCatalogRepository::cacheKeyPrefix).size(), 2);
    }

    // --- Hotwords ------------------------------------------------------------------------------

    void hotwordsReplaceAndList()
    {
        RepositoryRig t;
        const auto replaced = complete(t.repository.replaceInterviewHotwords({ QStringLiteral(" Kubernetes "), QStringLiteral("gRPC") }));
        QVERIFY2(replaced.value->isOk(), qPrintable(replaced.value->errorText()));
        // The server's stored list, as it returns it.
        QCOMPARE(hotwordTexts(replaced.value->value()), (QStringList { "Kubernetes", "gRPC" }));
        const auto listed = complete(t.repository.listInterviewHotwords());
        QCOMPARE(hotwordTexts(listed.value->value()), (QStringList { "Kubernetes", "gRPC" }));
    }

    // The resume id must be a positive integer, sent as a JSON integer; anything else fails locally.
    void generateHotwords_data()
    {
        QTest::addColumn<QString>("resumeId");
        QTest::addColumn<bool>("sent");
        QTest::newRow("42") << "42" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-3" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("fraction") << "4.2" << false;
        QTest::newRow("empty") << "" << false;
    }
    void generateHotwords()
    {
        QFETCH(QString, resumeId);
        QFETCH(bool, sent);
        RepositoryRig t;
        t.cloud().addResume(QStringLiteral("后端"), QStringLiteral("42"));
        t.cloud().setHotwords({ QStringLiteral("Qt Quick") });
        const auto result = complete(t.repository.generateInterviewHotwords(resumeId, 9));
        if (!sent) {
            QCOMPARE(result.value->errorText(), QStringLiteral("FormatException: resumeId must be a positive integer: ") + resumeId);
            QVERIFY(t.rig.cloud.requests().isEmpty());
            return;
        }
        QVERIFY2(result.value->isOk(), qPrintable(result.value->errorText()));
        // Suggestions already kept are left out by the server; none is applied.
        QCOMPARE(hotwordTexts(result.value->value().items), (QStringList { "C++", "QCoro" }));
        QCOMPARE(t.rig.cloud.requests().constFirst().json(),
            QJsonValue(QJsonObject { { "resume_id", 42 }, { "jd_analysis_attempt_id", 9 }, { "apply", false } }));
        QCOMPARE(t.cloud().hotwords(), QStringList { "Qt Quick" });
    }

    void balanceIsForwarded()
    {
        RepositoryRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/user/profile"), reply::ok(QJsonObject { { "point", 345 } }));
        const auto result = complete(t.repository.getUserBalance());
        QCOMPARE(result.value->value(), qint64(345));
    }

    // --- Errors --------------------------------------------------------------------------------

    // The API's error reaches the caller as the identical error object.
    void apiErrorIsPassedUnchanged()
    {
        RepositoryRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/resumes"), reply::businessError(407002, QStringLiteral("砺点不足")));
        const auto listed = complete(t.repository.listResumes(1));
        QVERIFY(listed.value->isError());
        QVERIFY(listed.value->error() == t.api.lastError);
        QCOMPARE(listed.value->errorAs<ApiError>()->businessCode(), 407002);

        t.rig.cloud.script("DELETE", QStringLiteral("/api/resumes/{id}"), reply::status(500, "{\"code\":500}"));
        t.cloud().addResume(QStringLiteral("x"), QStringLiteral("8"));
        const auto deleted = complete(t.repository.deleteResume(QStringLiteral("8")));
        QVERIFY(deleted.value->error() == t.api.lastError);
        QCOMPARE(deleted.value->errorAs<ApiError>()->httpStatusCode(), 500);
    }

    // 407002 from the mapped operations is an Error holding the ApiError, never a mapped value.
    void businessCodeOfMappedOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::newRow("getResume") << "getResume" << QByteArray("GET") << "/api/resumes/{id}";
        QTest::newRow("createResume") << "createResume" << QByteArray("POST") << "/api/resumes";
        QTest::newRow("modelTiers") << "modelTiers" << QByteArray("GET") << "/api/interview/model_tiers";
        QTest::newRow("edgeNodes") << "edgeNodes" << QByteArray("GET") << "/api/interview/session/edge_nodes";
        QTest::newRow("replaceHotwords") << "replaceHotwords" << QByteArray("PUT") << "/api/interview/hotwords";
        QTest::newRow("generateHotwords") << "generateHotwords" << QByteArray("POST") << "/api/interview/hotwords/generate";
        QTest::newRow("balance") << "balance" << QByteArray("GET") << "/api/user/profile";
    }
    void businessCodeOfMappedOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        RepositoryRig t;
        t.cloud().addResume(QStringLiteral("x"), QStringLiteral("12"));
        t.rig.cloud.script(method, route, reply::businessError(407002, QStringLiteral("砺点不足")));
        QString text;
        std::optional<ApiError> error;
        auto check = [&](const auto &completion) {
            QVERIFY(completion.returned());
            text = completion.value->errorText();
            error = completion.value->template errorAs<ApiError>();
        };
        if (operation == QLatin1String("getResume")) {
            check(complete(t.repository.getResume(QStringLiteral("12"))));
        } else if (operation == QLatin1String("createResume")) {
            check(complete(t.repository.createResume(QStringLiteral("x"))));
        } else if (operation == QLatin1String("modelTiers")) {
            check(complete(t.repository.getInterviewModelTiers()));
        } else if (operation == QLatin1String("edgeNodes")) {
            check(complete(t.repository.listInterviewEdgeNodes()));
        } else if (operation == QLatin1String("replaceHotwords")) {
            check(complete(t.repository.replaceInterviewHotwords({ QStringLiteral("a") })));
        } else if (operation == QLatin1String("generateHotwords")) {
            check(complete(t.repository.generateInterviewHotwords(QStringLiteral("12"), std::nullopt)));
        } else {
            check(complete(t.repository.getUserBalance()));
        }
        QVERIFY2(error, qPrintable(text));
        QCOMPARE(error->businessCode(), 407002);
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewRepository)
#include "tst_interview_repository.moc"
