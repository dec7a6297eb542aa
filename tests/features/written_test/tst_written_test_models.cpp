// The written-test records: the captured question with its answer, the instructions for general
// questions, the upload-target reply read strictly, and the answer request as it is sent.
#include "interview/api/written_question_api_model.h"
#include "interview/domain/simple_written_test_question_instruction.h"
#include "interview/domain/written_test.h"
#include "suite_main.h"
#include "utils/type_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;

namespace {

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QJsonObject target(const QJsonValue &headers, const QJsonValue &maxBytes = 800)
{
    QJsonObject json{{"image_ref", "img-1"}, {"upload_url", "https://up.example/x"}, {"method", ""}, {"max_bytes", maxBytes}};
    if (!headers.isUndefined()) {
        json.insert("headers", headers);
    }
    return json;
}

} // namespace

class TstWrittenTestModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answerIsAValue()
    {
        const WrittenQuestionAnswer a{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("**答**")};
        const WrittenQuestionAnswer same{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("**答**")};
        const WrittenQuestionAnswer other{QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("答")};
        QCOMPARE(a, same);
        QCOMPARE(qHash(a), qHash(same));
        QVERIFY(a != other);
        QCOMPARE(a.toString(), QStringLiteral("WrittenQuestionAnswer(questionImg: data:image/png;base64,AAAA, answer: **答**)"));
        QCOMPARE(QJsonDocument(a.toJson()).toJson(QJsonDocument::Compact),
                 QByteArray("{\"answer\":\"**答**\",\"question_img\":\"data:image/png;base64,AAAA\"}"));
        QCOMPARE(WrittenQuestionAnswer::fromJson(a.toJson()), a);
        bool refused = false;
        try {
            (void)WrittenQuestionAnswer::fromJson(QJsonObject{{"question_img", 1}, {"answer", ""}});
        } catch (const TypeError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void instructionsCompareByNameAndDescription()
    {
        const SimpleWrittenTestQuestionInstruction a{QStringLiteral("简洁"), QStringLiteral("只给答案")};
        QCOMPARE(a, (SimpleWrittenTestQuestionInstruction{QStringLiteral("简洁"), QStringLiteral("只给答案")}));
        QCOMPARE(qHash(a), qHash(SimpleWrittenTestQuestionInstruction{QStringLiteral("简洁"), QStringLiteral("只给答案")}));
        QVERIFY(a != (SimpleWrittenTestQuestionInstruction{QStringLiteral("简洁"), QStringLiteral("给出步骤")}));
        QCOMPARE(a.toString(), QStringLiteral("SimpleWrittenTestQuestionInstruction(name: 简洁, description: 只给答案)"));
        QCOMPARE(a.toJson(), (QJsonObject{{"name", "简洁"}, {"description", "只给答案"}}));
        // Nothing is validated: an empty instruction is an instruction.
        QCOMPARE(SimpleWrittenTestQuestionInstruction{}.toString(), QStringLiteral("SimpleWrittenTestQuestionInstruction(name: , description: )"));
    }

    void enumerationTextForms()
    {
        QCOMPARE(toText(WrittenTestAlgoProgrammingLang::python), QStringLiteral("WrittenTestAlgoProgrammingLang.python"));
        QCOMPARE(toText(WrittenTestRequestQuestionType::algorithm), QStringLiteral("WrittenTestRequestQuestionType.algorithm"));
        QCOMPARE(toText(WrittenTestQuestionImageFormat::webp), QStringLiteral("WrittenTestQuestionImageFormat.webp"));
    }

    // "headers" absent or null reads as none and writes back as {}; a fraction of max_bytes is dropped.
    void uploadTargetReading_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QJsonObject>("headers");
        QTest::addColumn<qint64>("maxBytes");
        QTest::newRow("no headers") << target(QJsonValue::Undefined) << QJsonObject{} << qint64(800);
        QTest::newRow("null headers") << target(QJsonValue::Null) << QJsonObject{} << qint64(800);
        QTest::newRow("headers") << target(QJsonObject{{"X-Sig", "s1"}}) << QJsonObject{{"X-Sig", "s1"}} << qint64(800);
        QTest::newRow("fraction") << target(QJsonValue::Undefined, 800.7) << QJsonObject{} << qint64(800);
    }
    void uploadTargetReading()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QJsonObject, headers);
        QFETCH(qint64, maxBytes);
        const auto item = WrittenQuestionV3ImageUploadItemApiModel::fromJson(json);
        QCOMPARE(item.maxBytes, maxBytes);
        const QJsonObject written = parse(item.toJson().toJson());
        QCOMPARE(written.value("headers").toObject(), headers);
        QVERIFY(written.value("headers").isObject());
        QCOMPARE(written.value("max_bytes").toInteger(), maxBytes);
        QCOMPARE(WrittenQuestionV3ImageUploadItemApiModel::fromJson(written), item);
    }

    void uploadTargetRefusals_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QJsonObject noRef = target(QJsonValue::Undefined);
        noRef.remove("image_ref");
        QTest::newRow("missing image_ref") << noRef;
        QTest::newRow("header not text") << target(QJsonObject{{"X-Sig", 1}});
        QTest::newRow("headers not object") << target(QJsonArray{"a"});
        QJsonObject textSize = target(QJsonValue::Undefined);
        textSize.insert("max_bytes", "800");
        QTest::newRow("max_bytes text") << textSize;
    }
    void uploadTargetRefusals()
    {
        QFETCH(QJsonObject, json);
        bool refused = false;
        try {
            (void)WrittenQuestionV3ImageUploadItemApiModel::fromJson(json);
        } catch (const TypeError &) {
            refused = true;
        }
        QVERIFY(refused);
        // An element of "uploads" that fails fails the whole reply.
        refused = false;
        try {
            (void)WrittenQuestionV3ImageUploadInitResponseApiModel::fromData(
                QJsonObject{{"expires_at", 1}, {"image_ref_expires_at", 2}, {"uploads", QJsonArray{json}}});
        } catch (const TypeError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void uploadReplyRoundTrip()
    {
        const QJsonObject data{{"expires_at", 1700000000.9}, {"image_ref_expires_at", 1700000600}, {"uploads", QJsonArray{target(QJsonValue::Null)}}};
        const auto reply = WrittenQuestionV3ImageUploadInitResponseApiModel::fromData(data);
        QCOMPARE(reply.expiresAt, qint64(1700000000));
        const QByteArray written = reply.toJson().toJson();
        QCOMPARE(written,
                 QByteArray("{\"expires_at\":1700000000,\"image_ref_expires_at\":1700000600,\"uploads\":[{\"image_ref\":\"img-1\","
                            "\"upload_url\":\"https://up.example/x\",\"method\":\"\",\"headers\":{},\"max_bytes\":800}]}"));
        const auto again = WrittenQuestionV3ImageUploadInitResponseApiModel::fromData(parse(written));
        QCOMPARE(again, reply);
        QCOMPARE(qHash(again), qHash(reply));
        QCOMPARE(reply.toString(),
                 QStringLiteral("WrittenQuestionV3ImageUploadInitResponseApiModel(expiresAt: 1700000000, imageRefExpiresAt: 1700000600, "
                                "uploads: [WrittenQuestionV3ImageUploadItemApiModel(imageRef: img-1, uploadUrl: https://up.example/x, "
                                "method: , headers: {}, maxBytes: 800)])"));
    }

    void uploadRequestAsSent()
    {
        const WrittenQuestionV3ImageUploadFileApiModel file{QStringLiteral("question.png"), QStringLiteral("image/png"), 512};
        QCOMPARE(file.toString(), QStringLiteral("WrittenQuestionV3ImageUploadFileApiModel(name: question.png, contentType: image/png, size: 512)"));
        const WrittenQuestionV3ImageUploadInitRequestApiModel request{QStringLiteral("q-1"), {file}};
        QCOMPARE(request.toJson().toJson(),
                 QByteArray("{\"request_id\":\"q-1\",\"files\":[{\"name\":\"question.png\",\"content_type\":\"image/png\",\"size\":512}]}"));
        QCOMPARE(request, (WrittenQuestionV3ImageUploadInitRequestApiModel{QStringLiteral("q-1"), {file}}));
        QVERIFY(request != (WrittenQuestionV3ImageUploadInitRequestApiModel{QStringLiteral("q-1"), {}}));
    }

    // The algorithm mode still carries the (empty) instruction, and the language in both modes.
    void answerRequestAsSent_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("instruction");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("algorithm") << int(WrittenTestRequestQuestionType::algorithm) << QString()
                                   << QByteArray("{\"question_type\":\"algo\",\"text\":\"\",\"image_refs\":[\"img-1\"],\"language\":\"zh-CN\","
                                                 "\"simple_question_instruction\":\"\",\"algo_programming_lang\":\"golang\",\"request_id\":\"q-2\"}");
        QTest::newRow("general") << int(WrittenTestRequestQuestionType::simple) << QStringLiteral("只给答案")
                                 << QByteArray("{\"question_type\":\"simple\",\"text\":\"\",\"image_refs\":[\"img-1\"],\"language\":\"zh-CN\","
                                               "\"simple_question_instruction\":\"只给答案\",\"algo_programming_lang\":\"golang\",\"request_id\":\"q-2\"}");
    }
    void answerRequestAsSent()
    {
        QFETCH(int, type);
        QFETCH(QString, instruction);
        QFETCH(QByteArray, body);
        WrittenTestRequest request;
        request.questionType = WrittenTestRequestQuestionType(type);
        request.simpleQuestionInstruction = instruction;
        request.programmingLang = WrittenTestAlgoProgrammingLang::golang;
        request.requestId = QStringLiteral("q-1");
        const auto model = WrittenTestRequestApiModel::fromDomain(request).copyWith(QStringLiteral("q-2"), {QStringLiteral("img-1")});
        QCOMPARE(model.toJson().toJson(), body);
        const auto same = WrittenTestRequestApiModel::fromDomain(request).copyWith(QStringLiteral("q-2"), {QStringLiteral("img-1")});
        QCOMPARE(qHash(model), qHash(same));
        QVERIFY(model.toString().startsWith(QStringLiteral("WrittenTestRequestApiModel(questionType: ")));
        QVERIFY(model.toString().contains(QStringLiteral("imageRefs: [img-1]")));
    }
};

VQ_TEST_GUILESS_MAIN(TstWrittenTestModels)
#include "tst_written_test_models.moc"
