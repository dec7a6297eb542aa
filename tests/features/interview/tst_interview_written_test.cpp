#include "interview_call.h"
#include "suite_main.h"

#include "interview/api/interview_api_impl.h"
#include "interview/data/interview_repository_impl.h"

#include "fake_cloud_knowledge_base.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QNetworkProxy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

using Kb = FakeKnowledgeBaseCloud;

const QString kAnswerPath = QStringLiteral("/api/interview/written_exam_question/v3");
const QString kTargetsPath = QStringLiteral("/api/interview/written_exam_question/v3/image_uploads");

struct WrittenTestRig {
    WrittenTestRig() { rig.signIn(); }

    Kb &kb() { return rig.cloud.area<Kb>(); }

    ApiRig rig;
    InterviewApiImpl api { *rig.client };
    InterviewRepositoryImpl repository { api, ApiOrigin::parse(rig.cloud.origin()), rig.preferences, rig.clock };
};

// What a stream delivered.
struct Collected {
    QList<StreamMessage> items;
    QStringList errors;
    bool done = false;
};

std::shared_ptr<Collected> collect(const Stream<StreamMessage> &stream, QObject *context)
{
    auto out = std::make_shared<Collected>();
    stream.listen(context, { [out](const StreamMessage &item) { out->items.append(item); },
                               [out](const std::exception_ptr &error) { out->errors.append(exceptionText(error)); },
                               [out] { out->done = true; } });
    return out;
}

WrittenTestRequest request(WrittenTestQuestionImageFormat format = WrittenTestQuestionImageFormat::png, const QString &id = QStringLiteral("req-1"))
{
    WrittenTestRequest r;
    r.questionType = WrittenTestRequestQuestionType::algorithm;
    r.simpleQuestionInstruction = QStringLiteral("简洁作答");
    r.programmingLang = WrittenTestAlgoProgrammingLang::cpp;
    r.requestId = id;
    r.image = { QByteArray("\x89PNG\r\n\x1a\n question pixels", 24), format };
    return r;
}

StreamMessage content(const QString &text)
{
    StreamMessage item;
    item.content = text;
    return item;
}

} // namespace

Q_DECLARE_METATYPE(WrittenTestQuestionImageFormat)

class TstInterviewWrittenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uploads and probes make their own network clients: none may go through a proxy of the machine.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // Targets for the one image, the image to the first target exactly as it asks, then the answer
    // request naming that image; the answer's items arrive in order and the stream ends with it.
    void answerFlow_data()
    {
        QTest::addColumn<WrittenTestQuestionImageFormat>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("contentType");
        QTest::newRow("png") << WrittenTestQuestionImageFormat::png << "question.png" << "image/png";
        QTest::newRow("jpeg") << WrittenTestQuestionImageFormat::jpeg << "question.jpg" << "image/jpeg";
        QTest::newRow("webp") << WrittenTestQuestionImageFormat::webp << "question.webp" << "image/webp";
        QTest::newRow("gif") << WrittenTestQuestionImageFormat::gif << "question.gif" << "image/gif";
    }
    void answerFlow()
    {
        QFETCH(WrittenTestQuestionImageFormat, format);
        QFETCH(QString, fileName);
        QFETCH(QString, contentType);
        WrittenTestRig t;
        const WrittenTestRequest question = request(format);
        const StreamResponse<StreamMessage> response = t.repository.getAnswerToWrittenTestQuestion(question);
        QCoreApplication::processEvents();
        // Nothing leaves before the stream is listened to.
        QVERIFY(t.rig.cloud.requests().isEmpty());
        const auto got = collect(response.stream, this);
        QTRY_VERIFY(got->done);

        StreamMessage process;
        process.process = QStringLiteral("reading the question");
        StreamMessage finish;
        finish.finishReason = QStringLiteral("stop");
        QCOMPARE(got->items, (QList<StreamMessage> { process, content("答案第一段。"), content("答案第二段。"), finish }));
        QVERIFY(got->errors.isEmpty());

        const QList<RecordedRequest> sent = t.rig.cloud.requests();
        QCOMPARE(sent.size(), 3);
        const QJsonObject targets = sent[0].json().toObject();
        QCOMPARE(sent[0].path, kTargetsPath);
        QCOMPARE(targets.value("request_id").toString(), QStringLiteral("req-1"));
        QCOMPARE(targets.value("files").toArray(),
                 (QJsonArray { QJsonObject { { "name", fileName }, { "content_type", contentType }, { "size", question.image.bytes.size() } } }));
        QCOMPARE(sent[0].keyOrder(QStringLiteral("files[]")), (QStringList { "name", "content_type", "size" }));

        const RecordedRequest &put = sent[1];
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(put.body, question.image.bytes);
        QCOMPARE(put.header("content-type"), contentType.toUtf8());
        QCOMPARE(put.header(Kb::signatureHeader), QByteArray("img-sig-1"));
        QVERIFY(!put.hasHeader("authorization"));

        const QJsonObject answer = sent[2].json().toObject();
        QCOMPARE(sent[2].path, kAnswerPath);
        QCOMPARE(sent[2].header("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(answer, (QJsonObject { { "question_type", "algo" }, { "text", "" }, { "image_refs", QJsonArray { "img-1" } },
                             { "language", "zh-CN" }, { "simple_question_instruction", "简洁作答" }, { "algo_programming_lang", "cpp" },
                             { "request_id", "req-1" } }));
        QCOMPARE(t.rig.cloud.violations(), QStringList());
    }

    // A request id of blanks becomes "app-" + microseconds; a given one is trimmed.
    void requestIds_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("blank") << "   " << "^app-[0-9]{16,}$";
        QTest::newRow("trimmed") << "  r-9 " << "^r-9$";
    }
    void requestIds()
    {
        QFETCH(QString, given);
        QFETCH(QString, pattern);
        WrittenTestRig t;
        const auto got = collect(t.repository.getAnswerToWrittenTestQuestion(request(WrittenTestQuestionImageFormat::png, given)).stream, this);
        QTRY_VERIFY(got->done);
        const QString sentId = t.rig.cloud.requests().constFirst().json().toObject().value("request_id").toString();
        QVERIFY2(QRegularExpression(pattern).match(sentId).hasMatch(), qPrintable(sentId));
        QCOMPARE(t.rig.cloud.requests().constLast().json().toObject().value("request_id").toString(), sentId);
    }

    // A failure before the answer starts is one error item, then the end.
    void failuresBecomeOneItem_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<int>("requests");
        QTest::newRow("no upload target") << "empty uploads" << QJsonObject { { "error", "request failed" } } << 1;
        QTest::newRow("business error: trimmed message and code")
            << "business error" << QJsonObject { { "msg", "余额不足" }, { "code", 402001 } } << 1;
        // The wire item also holds the message as `msg`; without a code the domain item drops it.
        QTest::newRow("HTTP error: the first present message") << "http error" << QJsonObject { { "error", "busy" } } << 1;
        QTest::newRow("HTTP error without a usable message")
            << "http error, blank message" << QJsonObject { { "error", "request failed" } } << 1;
        QTest::newRow("image beyond the target's limit") << "too large" << QJsonObject { { "error", "request failed" } } << 1;
        QTest::newRow("target refuses the image") << "upload 403" << QJsonObject { { "error", "request failed" } } << 2;
        QTest::newRow("target on plain http elsewhere") << "insecure target" << QJsonObject { { "error", "request failed" } } << 1;
        QTest::newRow("unreadable targets reply") << "malformed targets" << QJsonObject { { "error", "request failed" } } << 1;
    }
    void failuresBecomeOneItem()
    {
        QFETCH(QString, scenario);
        QFETCH(QJsonObject, item);
        QFETCH(int, requests);
        WrittenTestRig t;
        if (scenario == QLatin1String("empty uploads")) {
            t.kb().setWrittenUploadCount(0);
        } else if (scenario == QLatin1String("business error")) {
            t.rig.cloud.script("POST", kTargetsPath, reply::businessError(402001, QStringLiteral("  余额不足  ")));
        } else if (scenario == QLatin1String("http error")) {
            t.rig.cloud.script("POST", kTargetsPath, reply::status(503, R"({"message":" busy ","msg":null})"));
        } else if (scenario == QLatin1String("http error, blank message")) {
            t.rig.cloud.script("POST", kTargetsPath, reply::status(500, R"({"msg":"   ","message":"hidden"})"));
        } else if (scenario == QLatin1String("too large")) {
            t.kb().setWrittenMaxBytes(10);
        } else if (scenario == QLatin1String("upload 403")) {
            t.kb().setUploadStatus(403);
        } else if (scenario == QLatin1String("insecure target")) {
            t.kb().setUploadUrlOverride(QStringLiteral("http://uploads.example.com/img"));
        } else if (scenario == QLatin1String("malformed targets")) {
            t.rig.cloud.script("POST", kTargetsPath,
                               reply::ok(QJsonObject { { "expires_at", 1 }, { "image_ref_expires_at", 1 },
                                   { "uploads", QJsonArray { QJsonObject { { "image_ref", 5 }, { "upload_url", "x" }, { "method", "PUT" }, { "max_bytes", 9 } } } } }));
        }
        const auto got = collect(t.repository.getAnswerToWrittenTestQuestion(request()).stream, this);
        QTRY_VERIFY(got->done);
        QCOMPARE(got->items.size(), 1);
        QCOMPARE(got->errors, QStringList());
        QJsonObject json = got->items.first().toJson();
        for (auto it = json.begin(); it != json.end();) {
            it = it.value().isNull() ? json.erase(it) : std::next(it);
        }
        if (json.contains("err")) {
            // The domain item carries the code and message as its `err`.
            const QJsonObject err = json.take("err").toObject();
            json.insert("code", err.value("code"));
            json.insert("msg", err.value("message"));
        }
        QCOMPARE(json, item);
        QCOMPARE(t.rig.cloud.requests().size(), requests);
        QVERIFY(t.rig.cloud.requestsTo("POST", kAnswerPath).isEmpty());
    }

    // On the wire a failure without a business code carries its message twice, as `error` and `msg`.
    void wireErrorItem()
    {
        WrittenTestRig t;
        t.rig.cloud.script("POST", kTargetsPath, reply::status(503, R"({"msg":"  忙  "})"));
        auto response = t.api.getAnswerToWrittenTestQuestion(WrittenTestRequestApiModel::fromDomain(request()),
                                                             WrittenQuestionV3ImageUploadInput::fromImage(request().image));
        QList<StreamMessageApiModel> items;
        bool done = false;
        response.stream.listen(this, { [&items](const StreamMessageApiModel &item) { items.append(item); }, {}, [&done] { done = true; } });
        QTRY_VERIFY(done);
        StreamMessageApiModel expected;
        expected.error = QStringLiteral("忙");
        expected.errorMsg = QStringLiteral("忙");
        QCOMPARE(items, QList<StreamMessageApiModel> { expected });
        QCOMPARE(items.first().toDomain().err, std::nullopt);
    }

    // An event that is not JSON, or has a field of another type, is an error of the stream, which goes on.
    void malformedEventsAreStreamErrors()
    {
        WrittenTestRig t;
        t.kb().setWrittenAnswer({ R"({"content":"a"})", R"({"content":5})", "not json", R"({"refresh":"yes"})", R"({"content":"b","code":7.9,"msg":"m"})" });
        const auto got = collect(t.repository.getAnswerToWrittenTestQuestion(request()).stream, this);
        QTRY_VERIFY(got->done);
        StreamMessage last = content("b");
        last.err = Err { 7, QStringLiteral("m") };
        QCOMPARE(got->items, (QList<StreamMessage> { content("a"), last }));
        QCOMPARE(got->errors.size(), 3);
    }

    // The answer request itself refused: its error is forwarded and the stream ends.
    void refusedAnswerIsForwarded()
    {
        WrittenTestRig t;
        t.rig.cloud.script("POST", kAnswerPath, reply::status(500, R"({"code":500,"msg":"boom"})"));
        const auto got = collect(t.repository.getAnswerToWrittenTestQuestion(request()).stream, this);
        QTRY_VERIFY(got->done);
        QVERIFY(got->items.isEmpty());
        QCOMPARE(got->errors.size(), 1);
        QVERIFY2(got->errors.first().contains(QStringLiteral("500")), qPrintable(got->errors.first()));
    }

    // Cancelling at any step sends nothing further and emits nothing but the end.
    void cancel_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("before the targets reply") << "targets";
        QTest::newRow("while the image uploads") << "upload";
        QTest::newRow("while the answer streams") << "answer";
    }
    void cancel()
    {
        QFETCH(QString, step);
        WrittenTestRig t;
        if (step == QLatin1String("targets")) {
            t.rig.cloud.script("POST", kTargetsPath, reply::hang());
        } else if (step == QLatin1String("upload")) {
            t.kb().setHoldUploads(true);
        } else {
            t.kb().setHoldWrittenAnswer(true);
        }
        const StreamResponse<StreamMessage> response = t.repository.getAnswerToWrittenTestQuestion(request());
        const auto got = collect(response.stream, this);
        const int expectedRequests = step == QLatin1String("targets") ? 1 : step == QLatin1String("upload") ? 2 : 3;
        QTRY_COMPARE(t.rig.cloud.requests().size(), qsizetype(expectedRequests));
        if (step == QLatin1String("answer")) {
            QTRY_COMPARE(got->items.size(), 4);
        }
        const qsizetype itemsBefore = got->items.size();
        response.cancel();
        QTRY_VERIFY(got->done);
        // The connection of the step in flight is closed by the client.
        QTRY_VERIFY(std::none_of(t.rig.cloud.unanswered().cbegin(), t.rig.cloud.unanswered().cend(),
                                 [](Exchange *exchange) { return exchange->isConnected(); }));
        t.kb().answerHeldUploads();
        QCoreApplication::processEvents();
        QCOMPARE(t.rig.cloud.requests().size(), qsizetype(expectedRequests));
        QCOMPARE(got->items.size(), itemsBefore);
        QVERIFY(got->errors.isEmpty());
    }
};

VQ_TEST_GUILESS_MAIN(TstInterviewWrittenTest)
#include "tst_interview_written_test.moc"
