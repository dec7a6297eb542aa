// The import view model against the fake cloud and the injected clock: the file checks, the stages
// and progress of an upload, cancelling, the batch list's poll with its back-off, dismissed batches
// in the preferences, and the idempotent save with its 600 s deadline.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"

#include "knowledge_base/view_models/knowledge_import_view_model.h"

#include "utils/timeout_exception.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kBatches = QStringLiteral("/api/interview/qa_pairs/import_batches");
const QString kAttempts = QStringLiteral("/api/interview/qa_pairs/import_save_attempts");
const QString kAttempt = QStringLiteral("/api/interview/qa_pairs/import_save_attempts/{id}");
const QString kUploadPut = QStringLiteral("/upload-targets/knowledge/{ref}");
const QString kDismissedKey = QStringLiteral("velmotin.knowledge_import.dismissed_batch_ids.v1");

KnowledgeImportFile markdown(const QString &name, const QByteArray &text = QByteArray("Q: 你的优势？\nA: 扎实。\n"))
{
    return KnowledgeImportFile::fromBytes(name, text, QStringLiteral("text/markdown"));
}

QJsonObject batchJson(qint64 id, const QString &status)
{
    return {{"batch_id", id}, {"status", status}, {"pairs", QJsonArray()}, {"created_at", qint64(1700000000000)}};
}

Handler listOf(const QJsonArray &items)
{
    return reply::ok(QJsonObject{{"items", items}});
}

struct ImportRig {
    ImportRig()
    {
        vm = std::make_unique<KnowledgeImportViewModel>(rig.interview, rig.purchase.api.preferences, rig.clock(),
                                                        [this] { return QStringLiteral("6f1d2c3b-4a5e-4f60-8a7b-%1").arg(++ids, 12, 10, QLatin1Char('0')); });
    }
    [[nodiscard]] int sent(const QByteArray &method, const QString &path) const { return rig.requestsTo(method, path); }
    QStringList sentRequestIds() const
    {
        QStringList out;
        for (const RecordedRequest &request : rig.purchase.api.cloud.requestsTo("POST", kAttempts)) {
            out.append(request.json()[QStringLiteral("request_id")].toString());
        }
        return out;
    }
    // Advances the clock by `step` and waits until the list refresh it fires (if any) has ended.
    void advance(std::chrono::milliseconds step)
    {
        rig.clock().advance(step);
        (void)QTest::qWaitFor([this] { return !vm->isLoadingBatches(); }, 5000);
    }

    KnowledgeBaseRig rig;
    int ids = 0;
    std::unique_ptr<KnowledgeImportViewModel> vm;
};

QList<KnowledgeImportCandidate> candidates(const QString &answer = QStringLiteral("扎实。"))
{
    return {{QStringLiteral("你的优势？"), answer, QStringLiteral("Q: 你的优势？")}, {QStringLiteral("缺点？"), QStringLiteral("急躁。"), QString()}};
}

} // namespace

class TestKnowledgeImportViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileChecks_data()
    {
        QTest::addColumn<QList<KnowledgeImportFile>>("files");
        QTest::addColumn<QString>("error");
        const KnowledgeImportFile ok = markdown(QStringLiteral("a.md"));
        QTest::newRow("none") << QList<KnowledgeImportFile>{} << "Select between 1 and 5 files";
        QTest::newRow("six") << QList<KnowledgeImportFile>(6, ok) << "Select between 1 and 5 files";
        QTest::newRow("word document") << QList<KnowledgeImportFile>{KnowledgeImportFile::fromBytes("a.docx", "x", "application/msword")}
                                       << "Only PDF and Markdown files are supported";
        QTest::newRow("empty") << QList<KnowledgeImportFile>{ok, markdown(QStringLiteral("b.md"), QByteArray())}
                               << "A selected file is empty or too large";
        QTest::newRow("markdown over 512 KiB") << QList<KnowledgeImportFile>{markdown(QStringLiteral("b.md"), QByteArray(524289, 'x'))}
                                               << "A selected file is empty or too large";
    }
    // Refused at once: nothing sent, the stage stays idle, the error line unchanged.
    void fileChecks()
    {
        QFETCH(QList<KnowledgeImportFile>, files);
        QFETCH(QString, error);
        ImportRig t;
        const auto result = awaitTask(t.vm->importFiles(files));
        QCOMPARE(result->errorAs<Exception>()->message(), error);
        QCOMPARE(t.vm->uploadStage(), KnowledgeImportUploadStage::idle);
        QVERIFY(!t.vm->errorMessage());
        QCOMPARE(t.rig.cloud().requests().size(), 0);
    }

    // Two files: progress 0.5 when the first is up, 1 while submitting; the batch comes first.
    void importTwoFiles()
    {
        ImportRig t;
        QList<std::pair<KnowledgeImportUploadStage, double>> seen;
        connect(t.vm.get(), &KnowledgeImportViewModel::changed, this, [&] { seen.append({t.vm->uploadStage(), t.vm->uploadProgress()}); });
        const auto result = awaitTask(t.vm->importFiles({markdown(QStringLiteral("a.md")), markdown(QStringLiteral("b.markdown"))}));
        QVERIFY2(result->isOk(), qPrintable(result->errorText()));
        QCOMPARE(seen.constFirst().first, KnowledgeImportUploadStage::preparing);
        const auto half = std::find(seen.cbegin(), seen.cend(), std::pair{KnowledgeImportUploadStage::uploading, 0.5});
        QVERIFY(half != seen.cend());
        const auto submitting = std::find(seen.cbegin(), seen.cend(), std::pair{KnowledgeImportUploadStage::submitting, 1.0});
        QVERIFY(submitting > half);
        QCOMPARE(t.vm->uploadStage(), KnowledgeImportUploadStage::idle);
        QCOMPARE(t.vm->uploadProgress(), 0.0);
        QCOMPARE(t.vm->batches().constFirst().id, result->value().id);
        QCOMPARE(t.vm->batches().constFirst().status, KnowledgeImportBatchStatus::queued);
        const RecordedRequest create = t.rig.cloud().requestsTo("POST", kBatches).constFirst();
        QCOMPARE(create.json()[QStringLiteral("request_id")].toString(), QStringLiteral("6f1d2c3b-4a5e-4f60-8a7b-000000000001"));
        QCOMPARE(create.json()[QStringLiteral("upload_refs")].toArray().size(), 2);
    }

    // Cancelling during the second of three uploads: cancelled, idle, progress 0, no error text, no
    // batch.
    void cancelDuringTheSecondUpload()
    {
        ImportRig t;
        t.rig.kb().setHoldUploads(true);
        auto running = launch(t.vm->importFiles({markdown("a.md"), markdown("b.md"), markdown("c.md")}));
        QTRY_COMPARE(t.sent("PUT", kUploadPut), 1);
        t.rig.kb().answerHeldUploads();
        QTRY_COMPARE(t.sent("PUT", kUploadPut), 2);
        QCOMPARE(t.vm->uploadStage(), KnowledgeImportUploadStage::uploading);
        t.vm->cancelUpload();
        QTRY_VERIFY(running->done);
        QVERIFY(running->value->errorAs<KnowledgeImportCancelledException>());
        QCOMPARE(t.vm->uploadStage(), KnowledgeImportUploadStage::idle);
        QCOMPARE(t.vm->uploadProgress(), 0.0);
        QVERIFY(!t.vm->errorMessage());
        QCOMPARE(t.sent("PUT", kUploadPut), 2);
        QCOMPARE(t.sent("POST", kBatches), 0);
    }

    // Polling while monitoring: back-off 3, 6, 12, 24 and at most 48 s after failed refreshes, 3 s
    // after a good one; no timer once only finished batches are left.
    void pollBackoff()
    {
        ImportRig t;
        const QJsonArray running{batchJson(9, "running"), batchJson(8, "succeeded")};
        FakeCloud &cloud = t.rig.cloud();
        cloud.script("GET", kBatches, listOf(running));
        t.vm->startMonitoring();
        QTRY_VERIFY(t.vm->hasActiveBatches());
        QTRY_VERIFY(!t.vm->isLoadingBatches());
        QVERIFY(t.vm->isPollScheduled());

        const auto expectNextAfter = [&](std::chrono::milliseconds wait) {
            const int before = t.sent("GET", kBatches);
            t.advance(wait - 1ms);
            QCOMPARE(t.sent("GET", kBatches), before);
            t.advance(1ms);
            QTRY_COMPARE(t.sent("GET", kBatches), before + 1);
            QTRY_VERIFY(!t.vm->isLoadingBatches());
        };
        for (int i = 0; i < 6; ++i) {
            cloud.script("GET", kBatches, reply::status(502));
        }
        expectNextAfter(3s);
        expectNextAfter(6s);
        expectNextAfter(12s);
        QCOMPARE(t.vm->pollFailureCount(), 3);
        QVERIFY(t.vm->errorMessage());
        expectNextAfter(24s);
        expectNextAfter(48s);
        expectNextAfter(48s);
        QCOMPARE(t.vm->pollFailureCount(), 6);
        cloud.script("GET", kBatches, listOf(running));
        expectNextAfter(48s);
        QCOMPARE(t.vm->pollFailureCount(), 0);
        QVERIFY(!t.vm->errorMessage());
        cloud.script("GET", kBatches, listOf({batchJson(9, "failed"), batchJson(8, "succeeded")}));
        expectNextAfter(3s);
        QVERIFY(!t.vm->isPollScheduled());

        // A dismissed batch that still runs keeps the poll alive; stopping ends it.
        t.vm->dismissBatch(9);
        cloud.script("GET", kBatches, listOf(running));
        QVERIFY(awaitTask(t.vm->refreshBatches())->isOk());
        QCOMPARE(t.vm->batches().size(), 1);
        QVERIFY(t.vm->isPollScheduled());
        t.vm->stopMonitoring();
        QVERIFY(!t.vm->isPollScheduled());
        // Monitoring again reads the list again.
        const int reads = t.sent("GET", kBatches);
        t.vm->startMonitoring();
        QTRY_COMPARE(t.sent("GET", kBatches), reads + 1);
        // Every read asks for the 20 newest batches of the four statuses.
        for (const RecordedRequest &list : t.rig.cloud().requestsTo("GET", kBatches)) {
            QCOMPARE(list.queryValue(QStringLiteral("limit")), QStringLiteral("20"));
            QCOMPARE(list.queryValue(QStringLiteral("status")), QStringLiteral("queued,running,succeeded,failed"));
        }
    }

    // Dismissed ids persist the 200 highest; an id dismissed twice writes once; a new view model
    // reads them back.
    void dismissedIds()
    {
        ImportRig t;
        QSignalSpy changed(t.vm.get(), &KnowledgeImportViewModel::changed);
        for (qint64 id = 1; id <= 250; ++id) {
            t.vm->dismissBatch(id);
        }
        const int notifications = int(changed.count());
        t.vm->dismissBatch(17);
        QCOMPARE(changed.count(), notifications);
        QStringList expected;
        for (qint64 id = 250; id > 50; --id) {
            expected.append(QString::number(id));
        }
        QCOMPARE(t.rig.purchase.api.preferences.getStringList(kDismissedKey), std::optional(expected));
        QCOMPARE(t.vm->dismissedBatchIds().size(), 250);

        t.rig.purchase.api.preferences.setStringList(kDismissedKey, {"12", "x", "9"});
        KnowledgeImportViewModel again(t.rig.interview, t.rig.purchase.api.preferences, t.rig.clock(), [] { return QString(); });
        t.rig.cloud().script("GET", kBatches, listOf({batchJson(12, "succeeded"), batchJson(11, "succeeded"), batchJson(9, "failed")}));
        QVERIFY(awaitTask(again.refreshBatches())->isOk());
        QCOMPARE(again.batches().size(), 1);
        QCOMPARE(again.batches().constFirst().id, 11);
    }

    // Without a factory, every batch and save attempt gets a fresh random UUID v4.
    void defaultRequestIds()
    {
        const QRegularExpression v4(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
        const QString first = KnowledgeImportViewModel::randomRequestId();
        QVERIFY2(v4.match(first).hasMatch(), qPrintable(first));
        QVERIFY(first != KnowledgeImportViewModel::randomRequestId());
    }

    // Saving: the attempt runs until its first read; a succeeded save of the same content answers
    // again at once.
    void saveSucceeds()
    {
        ImportRig t;
        QSignalSpy changed(t.vm.get(), &KnowledgeImportViewModel::changed);
        auto saving = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        // Saving, then the attempt created: the first read comes 3 s later.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(t.sent("POST", kAttempts), 1);
        QVERIFY(t.vm->isSaving());
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.rig.clock().advance(3s);
        QTRY_VERIFY(saving->done);
        QCOMPARE(saving->value->value(), 2);
        QVERIFY(!t.vm->isSaving());
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).size(), 2);

        const auto again = awaitTask(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        QCOMPARE(again->value(), 2);
        QCOMPARE(t.sent("POST", kAttempts), 1);
        QCOMPARE(t.sent("GET", kAttempt), 1);

        // The same selection from another batch is a save of its own, under a new request id.
        auto otherBatch = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:8")));
        QTRY_COMPARE(t.sent("POST", kAttempts), 2);
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.rig.clock().advance(3s);
        QTRY_VERIFY(otherBatch->done);
        QVERIFY2(otherBatch->value->isOk(), qPrintable(otherBatch->value->errorText()));
        QCOMPARE(t.sentRequestIds(), (QStringList{"6f1d2c3b-4a5e-4f60-8a7b-000000000001", "6f1d2c3b-4a5e-4f60-8a7b-000000000002"}));
        QCOMPARE(t.sent("GET", kAttempt), 2);
    }

    // Still running at 600 s: timed out; the same selection then reuses request id and attempt; one
    // changed answer makes a new request id.
    void saveTimesOutAndResumes()
    {
        ImportRig t;
        t.rig.kb().setHoldSaveAttempts(true);
        QSignalSpy changed(t.vm.get(), &KnowledgeImportViewModel::changed);
        auto saving = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        // Created (the view model announces the attempt), then one read every 3 s: at 3, 6, … 597 s;
        // at 600 s the deadline ends it.
        QTRY_COMPARE(changed.count(), 2);
        QCOMPARE(t.sent("POST", kAttempts), 1);
        for (int i = 0; i < 250 && !saving->done; ++i) {
            const qsizetype before = changed.count();
            QVERIFY(QTest::qWaitFor([&] { return t.rig.clock().hasTimerDueIn(3s); }, 5000));
            t.rig.clock().advance(3s);
            QVERIFY(QTest::qWaitFor([&] { return saving->done || changed.count() > before; }, 5000));
        }
        QTRY_VERIFY(saving->done);
        QCOMPARE(saving->value->errorAs<TimeoutException>()->message(), QStringLiteral("Knowledge import save timed out"));
        QCOMPARE(t.vm->errorMessage(), std::optional<QString>(QStringLiteral("Knowledge import save timed out")));
        const int polls = t.sent("GET", kAttempt);
        QCOMPARE(polls, 199);

        t.rig.kb().setHoldSaveAttempts(false);
        auto resumed = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        QTRY_VERIFY(t.vm->isSaving());
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.rig.clock().advance(3s);
        QTRY_VERIFY(resumed->done);
        QCOMPARE(resumed->value->value(), 2);
        QCOMPARE(t.sent("POST", kAttempts), 1);

        const qsizetype before = changed.count();
        auto other = launch(t.vm->saveCandidates(candidates(QStringLiteral("非常扎实。")), QStringLiteral("batch:7")));
        QTRY_COMPARE(changed.count(), before + 2);
        QCOMPARE(t.sent("POST", kAttempts), 2);
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.rig.clock().advance(3s);
        QTRY_VERIFY(other->done);
        const QStringList ids = t.sentRequestIds();
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0) != ids.at(1));
    }

    // A failed attempt with "capacity_exceeded": capacity exceeded, nothing inserted, and the same
    // content gets a new request id next time.
    void saveRefusedForCapacity()
    {
        ImportRig t;
        t.rig.kb().setCapacity(1, t.rig.purchase.userId);
        QSignalSpy changed(t.vm.get(), &KnowledgeImportViewModel::changed);
        auto saving = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        QTRY_COMPARE(changed.count(), 2);
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.rig.clock().advance(3s);
        QTRY_VERIFY(saving->done);
        const auto failure = saving->value->errorAs<KnowledgeImportSaveException>();
        QVERIFY(failure);
        QVERIFY(failure->isCapacityExceeded());
        QCOMPARE(t.vm->errorMessage(), std::optional<QString>(QStringLiteral("知识库容量已满")));
        QCOMPARE(t.rig.kb().pairs(t.rig.purchase.userId).size(), 0);

        const qsizetype before = changed.count();
        auto retry = launch(t.vm->saveCandidates(candidates(), QStringLiteral("batch:7")));
        QTRY_COMPARE(changed.count(), before + 2);
        QCOMPARE(t.sent("POST", kAttempts), 2);
        QVERIFY(t.sentRequestIds().at(0) != t.sentRequestIds().at(1));
        QTRY_VERIFY(t.rig.clock().hasTimerDueIn(3s));
        t.vm->dispose();
        t.rig.clock().advance(3s);
        QTRY_VERIFY(retry->done);
        QCOMPARE(retry->value->errorText(), QStringLiteral("KnowledgeImportCancelledException: Knowledge import was cancelled"));
    }
};

VQ_TEST_GUILESS_MAIN(TestKnowledgeImportViewModel)
#include "tst_knowledge_import_view_model.moc"
