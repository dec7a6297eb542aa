#include "interview_call.h"
#include "suite_main.h"

#include "interview/api/interview_api_impl.h"
#include "interview/api/interview_upload.h"
#include "interview/data/interview_repository_impl.h"
#include "utils/detached_task.h"

#include "fake_cloud_knowledge_base.h"
#include "log_capture.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace vq;
using namespace vq::test;

namespace {

using Kb = FakeKnowledgeBaseCloud;

const QString kPath = QStringLiteral("/api/interview/qa_pairs");
// The cloud's account of the rig's login token, which no account owns.
const QString kUnownedAccount;

// A signed-in repository over the fake cloud.
struct KbRig {
    KbRig() { rig.signIn(); }

    Kb &kb() { return rig.cloud.area<Kb>(); }
    [[nodiscard]] QList<RecordedRequest> sentTo(const QByteArray &method, const QString &path) const
    {
        return rig.cloud.requestsTo(method, path);
    }

    ApiRig rig;
    InterviewApiImpl api { *rig.client };
    InterviewRepositoryImpl repository { api, ApiOrigin::parse(rig.cloud.origin()), rig.preferences, rig.clock };
};

// A document on disk of `size` bytes: Markdown "Q:"/"A:" lines, padded with blanks.
QString writeDocument(const QTemporaryDir &dir, const QString &name, qint64 size, const QByteArray &text = {})
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    QByteArray content = text;
    content.append(QByteArray(std::max<qint64>(0, size - content.size()), ' '));
    file.write(content.left(size));
    return path;
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.message();
    } catch (const TypeError &e) {
        return e.toString();
    } catch (...) {
        return QStringLiteral("?");
    }
}

template<typename T> QString errorText(const Result<T> &result)
{
    return result.isError() ? errorText(result.error()) : QString();
}

// Upload progress as it was reported.
struct ProgressLog {
    QList<double> fractions;
    std::function<void(double)> callback()
    {
        return [this](double fraction) { fractions.append(fraction); };
    }
};

} // namespace

class TstInterviewKnowledgeBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Uploads and probes make their own network clients: none may go through a proxy of the machine.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    // The file check runs before a target is asked for: a failing file sends nothing.
    void fileCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("pdf") << "resume.pdf" << "application/pdf" << qint64(1000) << QString();
        QTest::newRow("upper-case .PDF with a parameter") << "NOTES.PDF" << "Application/PDF; charset=binary" << qint64(1000) << QString();
        QTest::newRow("markdown") << "answers.md" << "text/markdown" << qint64(524288) << QString();
        QTest::newRow(".markdown") << "answers.markdown" << "text/markdown;charset=utf-8" << qint64(10) << QString();
        QTest::newRow("pdf named as markdown") << "answers.md" << "application/pdf" << qint64(10)
                                               << "Knowledge import supports PDF and Markdown files";
        QTest::newRow("word document") << "cv.docx" << "application/vnd.openxmlformats-officedocument.wordprocessingml.document"
                                       << qint64(10) << "Knowledge import supports PDF and Markdown files";
        QTest::newRow("empty") << "answers.md" << "text/markdown" << qint64(0) << "Knowledge import file must not be empty";
        QTest::newRow("markdown one byte over") << "answers.md" << "text/markdown" << qint64(524289)
                                                << "Knowledge import file must be at most 524288 bytes (524289 bytes provided)";
        QTest::newRow("pdf one byte over") << "big.pdf" << "application/pdf" << qint64(8388609)
                                           << "Knowledge import file must be at most 8388608 bytes (8388609 bytes provided)";
        // A trailing blank passes the type rule (names are trimmed there) and must not lift the
        // Markdown limit to that of a PDF.
        QTest::newRow("markdown with a trailing blank keeps its limit")
            << "answers.md " << "text/markdown" << qint64(600000) << "Knowledge import file must be at most 524288 bytes (600000 bytes provided)";
    }
    void fileCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, contentType);
        QFETCH(qint64, size);
        QFETCH(QString, error);
        KbRig t;
        KnowledgeImportFile file;
        file.name = name;
        file.contentType = contentType;
        file.size = size;
        const auto target = complete(t.repository.createKnowledgeImportUpload(file));
        QVERIFY(target.returned());
        QCOMPARE(errorText(*target.value), error);
        const auto sent = t.sentTo("POST", kPath + QStringLiteral("/import_uploads"));
        if (!error.isEmpty()) {
            QVERIFY(target.value->errorAs<FormatException>());
            QVERIFY(t.rig.cloud.requests().isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().keyOrder(), (QStringList { "name", "content_type", "size" }));
        QCOMPARE(sent.first().json().toObject().value("size").toInteger(), size);
        QCOMPARE(target.value->value().uploadRef, QStringLiteral("kb-upload-1"));
        QCOMPARE(target.value->value().method, QStringLiteral("PUT"));
        QVERIFY(target.value->value().headers.contains(QString::fromLatin1(Kb::signatureHeader)));
    }

    // Storing never sends ids; updating always does; deleting sends the ids; the capacity is the
    // `data` itself.
    void pairsRoundTrip()
    {
        KbRig t;
        // Storing, updating and deleting are the user's own writes, which the program's end
        // waits for; reads are not.
        UserWrites writes;
        t.rig.client->setUserWrites(&writes);
        QSignalSpy written(&writes, &UserWrites::ended);
        t.kb().setCapacity(3, kUnownedAccount);
        const QList<QaPair> fresh { { QStringLiteral("local-1"), QStringLiteral("介绍一下你自己"), QStringLiteral("我是……") },
            { QString(), QStringLiteral("Why us?"), QStringLiteral("Because…") } };
        QVERIFY(complete(t.repository.storeQaPairs(fresh)).value->isOk());
        QCOMPARE(written.size(), 1);
        const RecordedRequest stored = t.sentTo("POST", kPath).constFirst();
        QCOMPARE(stored.json().toObject().value("pairs").toArray().size(), 2);
        QVERIFY(!stored.body.contains("\"id\""));
        QCOMPARE(stored.keyOrder(QStringLiteral("pairs[]")), (QStringList { "q", "a" }));

        const auto page = complete(t.repository.getQaPairs(1));
        QVERIFY(page.value->isOk());
        const GetQaPairsResponse first = page.value->value();
        QCOMPARE(first.total, 2);
        QCOMPARE(first.totalPage, 1);
        QCOMPARE(first.pairs.size(), 2);
        QCOMPARE(first.pairs[0].question, QStringLiteral("介绍一下你自己"));
        QCOMPARE(first.pairs[1].id, QStringLiteral("2"));
        QCOMPARE(t.sentTo("GET", kPath).constFirst().queryValue("page"), QStringLiteral("1"));

        QaPair changed = first.pairs[1];
        changed.answer = QStringLiteral("Your product fits my experience.");
        QVERIFY(complete(t.repository.updateQaPair(changed)).value->isOk());
        const RecordedRequest updated = t.sentTo("PUT", kPath).constFirst();
        QCOMPARE(updated.keyOrder(), (QStringList { "id", "q", "a" }));
        QCOMPARE(updated.json().toObject().value("id").toString(), QStringLiteral("2"));
        QCOMPARE(t.kb().pairs(kUnownedAccount)[1].a, changed.answer);
        QCOMPARE(written.size(), 2);

        QVERIFY(complete(t.repository.deleteQaPair({ QStringLiteral("1") })).value->isOk());
        QCOMPARE(written.size(), 3);
        QCOMPARE(t.sentTo("DELETE", kPath).constFirst().json().toObject().value("ids").toArray(), QJsonArray { "1" });
        QCOMPARE(t.kb().pairs(kUnownedAccount).size(), 1);

        const auto limit = complete(t.repository.getNumberOfQaPairsLimit());
        QCOMPARE(limit.value->value(), 3);
        QCOMPARE(written.size(), 3);

        // Beyond the capacity the cloud refuses with its business error, passed up unchanged.
        const auto refused = complete(t.repository.storeQaPairs(fresh + fresh));
        const auto apiError = refused.value->errorAs<ApiError>();
        QVERIFY(apiError);
        QCOMPARE(apiError->businessCode(), Kb::capacityExceededBusinessCode);
    }

    // Pairs, pages and the capacity are read strictly: a reply of the wrong shape fails the call.
    void strictReaders_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<bool>("ok");
        QTest::newRow("pairs null means none") << "/api/interview/qa_pairs"
                                               << QJsonValue(QJsonObject { { "pairs", QJsonValue::Null }, { "total", 0 }, { "total_page", 0 } })
                                               << true;
        QTest::newRow("numeric pair id") << "/api/interview/qa_pairs"
                                         << QJsonValue(QJsonObject { { "pairs", QJsonArray { QJsonObject { { "id", 7 }, { "q", "q" }, { "a", "a" } } } },
                                                { "total", 1 }, { "total_page", 1 } })
                                         << false;
        QTest::newRow("answer missing") << "/api/interview/qa_pairs"
                                        << QJsonValue(QJsonObject { { "pairs", QJsonArray { QJsonObject { { "id", "7" }, { "q", "q" } } } },
                                               { "total", 1 }, { "total_page", 1 } })
                                        << false;
        QTest::newRow("total_page missing") << "/api/interview/qa_pairs" << QJsonValue(QJsonObject { { "pairs", QJsonArray() }, { "total", 0 } }) << false;
        QTest::newRow("capacity as text") << "/api/interview/qa_pairs/limit" << QJsonValue("50") << false;
        QTest::newRow("capacity") << "/api/interview/qa_pairs/limit" << QJsonValue(50) << true;
    }
    void strictReaders()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, data);
        QFETCH(bool, ok);
        KbRig t;
        t.rig.cloud.script("GET", path, reply::ok(data));
        bool isOk = false;
        if (path.endsWith(QStringLiteral("limit"))) {
            isOk = complete(t.repository.getNumberOfQaPairsLimit()).value->isOk();
        } else {
            isOk = complete(t.repository.getQaPairs(1)).value->isOk();
        }
        QCOMPARE(isOk, ok);
    }

    // Import batches and save attempts: lenient readers, but an unknown status is an Error, and so
    // is a batch without an id it can be followed by (never read as batch 0).
    void importRecords_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QString>("error");
        QTest::newRow("batch without status") << "/api/interview/qa_pairs/import_batches/{id}" << QJsonObject { { "batch_id", 5 } }
                                              << "Unsupported knowledge import status: ";
        QTest::newRow("batch with an unknown status") << "/api/interview/qa_pairs/import_batches/{id}"
                                                      << QJsonObject { { "batch_id", 5 }, { "status", "done" } }
                                                      << "Unsupported knowledge import status: done";
        QTest::newRow("batch without an id") << "/api/interview/qa_pairs/import_batches/{id}"
                                             << QJsonObject { { "status", "queued" } }
                                             << "Knowledge import batch_id is missing or out of range";
        QTest::newRow("batch_id beyond 64 bits") << "/api/interview/qa_pairs/import_batches/{id}"
                                                 << QJsonObject { { "batch_id", 1e300 }, { "status", "queued" } }
                                                 << "Knowledge import batch_id is missing or out of range";
        QTest::newRow("batch_id that is no number") << "/api/interview/qa_pairs/import_batches/{id}"
                                                    << QJsonObject { { "batch_id", "seven" }, { "status", "queued" } }
                                                    << "Knowledge import batch_id is missing or out of range";
        QTest::newRow("save attempt with an unknown status") << "/api/interview/qa_pairs/import_save_attempts/{id}"
                                                             << QJsonObject { { "attempt_id", 5 }, { "status", "SUCCEEDED" } }
                                                             << "Unsupported knowledge import save status: SUCCEEDED";
    }
    void importRecords()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, data);
        QFETCH(QString, error);
        KbRig t;
        t.rig.cloud.script("GET", path, reply::ok(data));
        QString text;
        if (path.contains(QStringLiteral("save_attempts"))) {
            text = errorText(*complete(t.repository.getKnowledgeImportSaveAttempt(5)).value);
        } else {
            text = errorText(*complete(t.repository.getKnowledgeImportBatch(5)).value);
        }
        QCOMPARE(text, error);
    }

    // An upload target's method: "PUT" when the service names none (absent or null), else its own.
    void uploadTargetMethod_data()
    {
        QTest::addColumn<QJsonValue>("method");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "PUT";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "PUT";
        QTest::newRow("its own") << QJsonValue("POST") << "POST";
    }
    void uploadTargetMethod()
    {
        QFETCH(QJsonValue, method);
        QFETCH(QString, expected);
        KbRig t;
        QTemporaryDir dir;
        const QString path = writeDocument(dir, QStringLiteral("answers.md"), 64, "Q: a\nA: b\n");
        QJsonObject target { { "upload_id", 3 }, { "upload_ref", "ref-3" }, { "upload_url", "https://uploads.example/3" },
            { "expires_at", 1765000000 }, { "max_bytes", 1024 } };
        if (!method.isUndefined()) {
            target.insert(QStringLiteral("method"), method);
        }
        t.rig.cloud.script("POST", QStringLiteral("/api/interview/qa_pairs/import_uploads"), reply::ok(target));
        const auto made = complete(t.repository.createKnowledgeImportUpload(KnowledgeImportFile::fromPath(path, QStringLiteral("text/markdown"))));
        QVERIFY2(made.value->isOk(), qPrintable(errorText(*made.value)));
        QCOMPARE(made.value->value().method, expected);
        QCOMPARE(made.value->value().uploadRef, QStringLiteral("ref-3"));
    }

    void batchFieldsAreMapped()
    {
        KbRig t;
        t.rig.cloud.script("GET", QStringLiteral("/api/interview/qa_pairs/import_batches/{id}"),
                           reply::ok(QJsonObject { { "batch_id", 5 }, { "status", "failed" }, { "created_at", 0 },
                               { "document_quality", "  " }, { "error_code", "unreadable" }, { "error_message", "  扫描件无法识别  " },
                               { "warnings", "not a list" }, { "pairs", QJsonArray { QJsonObject { { "q", "Q1" } }, "skipped" } },
                               { "source", QJsonObject { { "files", QJsonArray { QJsonObject { { "file_name", "a.pdf" } } } } } } }));
        const auto batch = complete(t.repository.getKnowledgeImportBatch(5));
        QVERIFY(batch.value->isOk());
        const KnowledgeImportBatch b = batch.value->value();
        QCOMPARE(b.status, KnowledgeImportBatchStatus::failed);
        QCOMPARE(b.createdAt, std::nullopt);
        QCOMPARE(b.documentQuality, std::nullopt);
        QCOMPARE(b.errorMessage, std::optional(QStringLiteral("扫描件无法识别")));
        QVERIFY(b.warnings.isEmpty());
        QCOMPARE(b.candidates, (QList<KnowledgeImportCandidate> { { "Q1", "", "" } }));
        QCOMPARE(b.extractedCount, std::nullopt);
        QCOMPARE(b.source->files, (QList<KnowledgeImportSourceFile> { { "a.pdf" } }));
    }

    // The whole import against the fake cloud: a target, the document streamed from disk, a batch
    // whose candidates come from the document, and a save of the reviewed candidates.
    void importEndToEnd()
    {
        KbRig t;
        QTemporaryDir dir;
        const QByteArray text = "# 面试准备\nQ: 你的优势是什么？\nA: 我擅长把复杂的问题拆开。\nQ: Why Qt?\nA: One code base for every screen.\n";
        const QString path = writeDocument(dir, QStringLiteral("answers.md"), 150000, text);
        const KnowledgeImportFile file = KnowledgeImportFile::fromPath(path, QStringLiteral("text/markdown"));
        QCOMPARE(file.name, QStringLiteral("answers.md"));
        QCOMPARE(file.size, 150000);

        const auto target = complete(t.repository.createKnowledgeImportUpload(file));
        QVERIFY2(target.value->isOk(), qPrintable(errorText(*target.value)));
        ProgressLog progress;
        QPointer<KnowledgeImportUploadCancellation> none;
        const auto uploaded = complete(t.repository.uploadKnowledgeImportFile(target.value->value(), file, progress.callback(), none));
        QVERIFY2(uploaded.value->isOk(), qPrintable(errorText(*uploaded.value)));
        QCOMPARE(progress.fractions, (QList<double> { 0.0, 65536.0 / 150000, 131072.0 / 150000, 1.0, 1.0 }));

        // The target got the file as it is on disk, with exactly its own headers and a fixed length.
        const RecordedRequest put = t.sentTo("PUT", QString::fromLatin1(Kb::knowledgeUploadPath)).constFirst();
        QVERIFY2(put.violations.isEmpty(), qPrintable(put.violations.join(u'\n')));
        QCOMPARE(put.body.size(), 150000);
        QVERIFY(put.body.startsWith(text));
        QCOMPARE(put.header("content-type"), QByteArray("text/markdown"));
        QVERIFY(!put.hasHeader("authorization"));
        QVERIFY(!put.hasHeader("x-app-biz"));

        const QString batchRequest = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto created = complete(t.repository.createKnowledgeImportBatch(batchRequest, { target.value->value().uploadRef }));
        QVERIFY(created.value->isOk());
        QCOMPARE(created.value->value().status, KnowledgeImportBatchStatus::queued);
        QCOMPARE(created.value->value().source->files.first().fileName, QStringLiteral("answers.md"));
        QVERIFY(created.value->value().createdAt);

        const auto running = complete(t.repository.getKnowledgeImportBatch(created.value->value().id));
        QCOMPARE(running.value->value().status, KnowledgeImportBatchStatus::running);
        const auto done = complete(t.repository.getKnowledgeImportBatch(created.value->value().id));
        QVERIFY(done.value->isOk());
        const KnowledgeImportBatch batch = done.value->value();
        QCOMPARE(batch.status, KnowledgeImportBatchStatus::succeeded);
        QCOMPARE(batch.extractedCount, std::optional<qint64>(2));
        QCOMPARE(batch.candidates.size(), 2);
        QCOMPARE(batch.candidates[0].q, QStringLiteral("你的优势是什么？"));

        const auto listed = complete(t.repository.listKnowledgeImportBatches(
            20, { KnowledgeImportBatchStatus::queued, KnowledgeImportBatchStatus::running, KnowledgeImportBatchStatus::succeeded,
                    KnowledgeImportBatchStatus::failed }));
        QCOMPARE(listed.value->value().size(), 1);
        const RecordedRequest list = t.sentTo("GET", kPath + QStringLiteral("/import_batches")).constFirst();
        QCOMPARE(sortedQuery(list), (QStringList { "limit=20", "status=queued,running,succeeded,failed" }));
        QVERIFY(complete(t.repository.listKnowledgeImportBatches(5, {})).value->isOk());
        QCOMPARE(sortedQuery(t.sentTo("GET", kPath + QStringLiteral("/import_batches")).constLast()), (QStringList { "limit=5" }));

        const QString saveRequest = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Saving the reviewed entries is the user's own write, which the program's end waits for.
        UserWrites writes;
        t.rig.client->setUserWrites(&writes);
        QSignalSpy written(&writes, &UserWrites::ended);
        const auto saved = complete(t.repository.createKnowledgeImportSaveAttempt(saveRequest, batch.candidates));
        QVERIFY(saved.value->isOk());
        QCOMPARE(written.size(), 1);
        QCOMPARE(saved.value->value().status, KnowledgeImportSaveAttemptStatus::running);
        // Only the question and the answer travel back, not the evidence.
        const RecordedRequest save = t.sentTo("POST", kPath + QStringLiteral("/import_save_attempts")).constFirst();
        QVERIFY(!save.body.contains("evidence"));
        QCOMPARE(save.keyOrder(), (QStringList { "request_id", "pairs" }));
        const auto again = complete(t.repository.getKnowledgeImportSaveAttempt(saved.value->value().id));
        QCOMPARE(again.value->value().status, KnowledgeImportSaveAttemptStatus::succeeded);
        QCOMPARE(again.value->value().insertedCount, 2);
        QCOMPARE(t.kb().pairs(kUnownedAccount).size(), 2);
        QCOMPARE(t.rig.cloud.violations(), QStringList());
    }

    // Progress: 0, one fraction per 64 KiB piece handed out (the last is 1), then 1 once the target
    // has accepted the file.
    void uploadProgress_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("one byte") << qint64(1) << QList<double> { 0.0, 1.0, 1.0 };
        QTest::newRow("exactly one piece") << qint64(65536) << QList<double> { 0.0, 1.0, 1.0 };
        QTest::newRow("two and a half pieces") << qint64(163840) << QList<double> { 0.0, 0.4, 0.8, 1.0, 1.0 };
    }
    void uploadProgress()
    {
        QFETCH(qint64, size);
        QFETCH(QList<double>, expected);
        KbRig t;
        QTemporaryDir dir;
        const KnowledgeImportFile file = KnowledgeImportFile::fromPath(writeDocument(dir, QStringLiteral("doc.pdf"), size, "%PDF-1.7\n"),
                                                                       QStringLiteral("application/pdf"));
        const auto target = complete(t.repository.createKnowledgeImportUpload(file));
        ProgressLog progress;
        const auto uploaded = complete(t.repository.uploadKnowledgeImportFile(target.value->value(), file, progress.callback(), nullptr));
        QVERIFY2(uploaded.value->isOk(), qPrintable(errorText(*uploaded.value)));
        QCOMPARE(progress.fractions, expected);
        QCOMPARE(t.kb().knowledgeUploads().value(QStringLiteral("kb-upload-1")).received.size(), size);
    }

    // What the target asks for is what it gets: its method ("PUT" when it names none) and the
    // content type it signed, never the file's in its place nor a second one. Without one of its
    // own the file's type goes.
    void targetMethodAndHeaders_data()
    {
        QTest::addColumn<std::optional<QString>>("method");
        QTest::addColumn<bool>("targetNamesContentType");
        QTest::addColumn<QString>("signedType"); // empty: the file's type
        QTest::addColumn<QByteArray>("sentMethod");
        QTest::addColumn<QByteArray>("sentType");
        QTest::newRow("method missing") << std::optional<QString>() << false << QString() << QByteArray("PUT")
                                        << QByteArray("text/markdown");
        QTest::newRow("method blank") << std::optional(QStringLiteral(" ")) << false << QString() << QByteArray("PUT")
                                      << QByteArray("text/markdown");
        QTest::newRow("target names the file's Content-Type") << std::optional(QStringLiteral("PUT")) << true << QString()
                                                              << QByteArray("PUT") << QByteArray("text/markdown");
        QTest::newRow("target signs a Content-Type of its own")
            << std::optional(QStringLiteral("PUT")) << true << QStringLiteral("application/octet-stream") << QByteArray("PUT")
            << QByteArray("application/octet-stream");
    }
    void targetMethodAndHeaders()
    {
        QFETCH(std::optional<QString>, method);
        QFETCH(bool, targetNamesContentType);
        QFETCH(QString, signedType);
        QFETCH(QByteArray, sentMethod);
        QFETCH(QByteArray, sentType);
        KbRig t;
        t.kb().setUploadMethod(method);
        t.kb().setTargetNamesContentType(targetNamesContentType);
        t.kb().setSignedContentType(signedType);
        const KnowledgeImportFile file = KnowledgeImportFile::fromBytes(QStringLiteral("a.md"), "Q: a\nA: b\n", QStringLiteral("text/markdown"));
        const auto target = complete(t.repository.createKnowledgeImportUpload(file));
        QVERIFY(complete(t.repository.uploadKnowledgeImportFile(target.value->value(), file, {}, nullptr)).value->isOk());
        const RecordedRequest put = t.rig.cloud.requests().constLast();
        QCOMPARE(put.method, sentMethod);
        QVERIFY2(put.violations.isEmpty(), qPrintable(put.violations.join(u'\n')));
        int contentTypes = 0;
        for (const auto &[name, value] : put.headers) {
            contentTypes += name.compare("content-type", Qt::CaseInsensitive) == 0 ? 1 : 0;
        }
        QCOMPARE(contentTypes, 1);
        QCOMPARE(put.header("content-type"), sentType);
    }

    // Refusals before anything is sent, and the target's own refusal.
    void uploadRefusals_data()
    {
        QTest::addColumn<QString>("url"); // empty: the fake cloud's target
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<bool>("cancelledBefore");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("beyond the signed limit") << QString() << qint64(10) << false << 200
                                                 << "Knowledge import file (11 bytes) exceeds the signed upload limit (10 bytes)";
        QTest::newRow("cancelled before") << QString() << qint64(100) << true << 200 << "Knowledge import upload cancelled";
        QTest::newRow("plain http elsewhere") << "http://uploads.example.com/doc" << qint64(100) << false << 200
                                              << "Knowledge import upload target must be an https address";
        QTest::newRow("ftp") << "ftp://127.0.0.1/doc" << qint64(100) << false << 200
                             << "Knowledge import upload target must be an https address";
        QTest::newRow("credentials in the address") << "https://user:pw@uploads.example.com/doc" << qint64(100) << false << 200
                                                    << "Knowledge import upload target must be an https address";
        QTest::newRow("refused by the target") << QString() << qint64(100) << false << 403 << "knowledge import upload failed: 403";
    }
    void uploadRefusals()
    {
        QFETCH(QString, url);
        QFETCH(qint64, maxBytes);
        QFETCH(bool, cancelledBefore);
        QFETCH(int, status);
        QFETCH(QString, error);
        KbRig t;
        t.kb().setUploadStatus(status);
        const KnowledgeImportFile file = KnowledgeImportFile::fromBytes(QStringLiteral("a.md"), "0123456789A", QStringLiteral("text/markdown"));
        KnowledgeImportUploadTarget target = complete(t.repository.createKnowledgeImportUpload(file)).value->value();
        target.maxBytes = maxBytes;
        if (!url.isEmpty()) {
            target.uploadUrl = url;
        }
        KnowledgeImportUploadCancellation cancellation;
        if (cancelledBefore) {
            cancellation.cancel();
        }
        t.rig.cloud.clearRequests();
        ProgressLog progress;
        const auto uploaded = complete(t.repository.uploadKnowledgeImportFile(target, file, progress.callback(), &cancellation));
        QCOMPARE(errorText(*uploaded.value), error);
        QCOMPARE(t.rig.cloud.requests().size(), status == 200 ? 0 : 1);
        QVERIFY(!progress.fractions.contains(1.0) || status != 200);
        QVERIFY(!progress.fractions.isEmpty() || status == 200);
    }

    // Files go only where nobody else on the network can read them: https, or plain http to this
    // machine's loopback.
    void uploadTargetAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://uploads.example.com/a?sig=1" << true;
        QTest::newRow("HTTPS in capitals") << "HTTPS://uploads.example.com/a" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/a" << true;
        QTest::newRow("http loopback 127/8") << "http://127.8.0.1/a" << true;
        QTest::newRow("http IPv6 loopback") << "http://[::1]:9000/a" << true;
        QTest::newRow("http localhost") << "http://localhost/a" << true;
        QTest::newRow("http elsewhere") << "http://uploads.example.com/a" << false;
        QTest::newRow("http private network") << "http://192.168.1.2/a" << false;
        QTest::newRow("loopback-looking host name") << "http://127.0.0.1.example.com/a" << false;
        QTest::newRow("localhost as a subdomain") << "http://localhost.example.com/a" << false;
        QTest::newRow("credentials") << "https://u:p@uploads.example.com/a" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "/upload/a" << false;
        QTest::newRow("empty") << "" << false;
    }
    void uploadTargetAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        QCOMPARE(isAcceptableUploadTarget(QUrl(url, QUrl::StrictMode)), accepted);
    }

    // The target's signed headers and the login token appear in no log line and no error text,
    // whether the upload succeeds or the target refuses it.
    void signedHeadersNeverLogged()
    {
        LogCapture logs;
        KbRig t;
        const KnowledgeImportFile file = KnowledgeImportFile::fromBytes(QStringLiteral("a.md"), "Q: a\nA: b\n", QStringLiteral("text/markdown"));
        const KnowledgeImportUploadTarget target = complete(t.repository.createKnowledgeImportUpload(file)).value->value();
        const QString signature = target.headers.value(QString::fromLatin1(Kb::signatureHeader));
        QVERIFY(!signature.isEmpty());
        QVERIFY(complete(t.repository.uploadKnowledgeImportFile(target, file, {}, nullptr)).value->isOk());
        t.kb().setUploadStatus(500);
        const auto refused = complete(t.repository.uploadKnowledgeImportFile(target, file, {}, nullptr));
        QCOMPARE(errorText(*refused.value), QStringLiteral("knowledge import upload failed: 500"));
        QVERIFY(!exceptionText(refused.value->error()).contains(signature));
        QVERIFY(!logs.mentions(signature));
        QVERIFY(!logs.mentions(QStringLiteral("tok-1")));
    }

    // Cancelling half-way stops the transfer: the outcome is the cancellation (whatever the aborted
    // connection reported), nothing more is read, and neither side keeps anything pending.
    void cancelHalfWay_data()
    {
        QTest::addColumn<bool>("whileAnswerPending");
        QTest::newRow("while sending") << false;
        QTest::newRow("while the target holds its answer") << true;
    }
    void cancelHalfWay()
    {
        QFETCH(bool, whileAnswerPending);
        KbRig t;
        t.kb().setHoldUploads(whileAnswerPending);
        QTemporaryDir dir;
        const qint64 size = 40 * 65536;
        const KnowledgeImportFile file = KnowledgeImportFile::fromPath(writeDocument(dir, QStringLiteral("big.pdf"), size, "%PDF-1.7\n"),
                                                                       QStringLiteral("application/pdf"));
        const KnowledgeImportUploadTarget target = complete(t.repository.createKnowledgeImportUpload(file)).value->value();
        KnowledgeImportUploadCancellation cancellation;
        QList<double> fractions;
        auto onProgress = [&](double fraction) {
            fractions.append(fraction);
            if (!whileAnswerPending && fraction >= 0.5) {
                cancellation.cancel();
            }
        };
        bool finished = false;
        Result<void> outcome = Result<void>::ok();
        auto run = [](InterviewRepository &repository, KnowledgeImportUploadTarget target, KnowledgeImportFile file,
                      std::function<void(double)> onProgress, KnowledgeImportUploadCancellation *cancellation, bool *finished,
                      Result<void> *outcome) -> QCoro::Task<void> {
            *outcome = co_await repository.uploadKnowledgeImportFile(target, file, onProgress, cancellation);
            *finished = true;
        };
        startDetached(run(t.repository, target, file, onProgress, &cancellation, &finished, &outcome), "test upload");
        if (whileAnswerPending) {
            QTRY_VERIFY(t.kb().knowledgeUploads().value(target.uploadRef).received.size() == size);
            QVERIFY(!finished);
            cancellation.cancel();
        }
        QTRY_VERIFY(finished);
        QVERIFY(outcome.errorAs<KnowledgeImportUploadCancelledException>());
        QCOMPARE(errorText(outcome), QStringLiteral("Knowledge import upload cancelled"));
        // The success report (a second 1.0, after the last piece's) never comes.
        QCOMPARE(fractions.count(1.0), whileAnswerPending ? 1 : 0);
        if (!whileAnswerPending) {
            // The transfer stopped at the cancellation: the target never got the whole file.
            QCOMPARE(fractions.constLast(), 0.5);
            QVERIFY(t.rig.cloud.requestsTo("PUT", QString::fromLatin1(Kb::knowledgeUploadPath)).isEmpty());
            QVERIFY(!t.kb().knowledgeUploads().value(target.uploadRef).uploaded);
        }
        // The client's connection is gone: nothing waits on either side.
        QTRY_VERIFY(std::none_of(t.rig.cloud.unanswered().cbegin(), t.rig.cloud.unanswered().cend(),
                                 [](Exchange *exchange) { return exchange->isConnected(); }));
        if (!whileAnswerPending) {
            // A batch over the unfinished upload is refused.
            const auto batch = complete(t.repository.createKnowledgeImportBatch(QStringLiteral("r-1"), { target.uploadRef }));
            const auto refused = batch.value->errorAs<ApiError>();
            QVERIFY(refused);
            QCOMPARE(refused->businessCode(), Kb::notUploadedBusinessCode);
        }
    }
};

VQ_TEST_GUILESS_MAIN(TstInterviewKnowledgeBase)
#include "tst_interview_knowledge_base.moc"
