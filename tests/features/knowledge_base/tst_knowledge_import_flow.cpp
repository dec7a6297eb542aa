// The import flow over the fake cloud: the import action's label, the picker's checks of count,
// type and size before any upload (with files on disk at the size limits), a started import and
// its recent row going from extracting to ready, the progress label of three uploads, and a
// cancel that shows nothing. The recent rows' model runs under QAbstractItemModelTester.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"
#include "idle_navigator.h"

#include "knowledge_base/view_models/knowledge_import_flow.h"
#include "knowledge_base/view_models/knowledge_import_view_model.h"

#include "qml/dialogs/file_open_dialog.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kFlowUploadPut = QStringLiteral("/upload-targets/knowledge/{ref}");
const QString kTargets = QStringLiteral("/api/interview/qa_pairs/import_uploads");

// Answers every opening with the files a test chose, and records what was asked.
class ChosenFiles final : public FileOpenDialog
{
public:
    QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) override
    {
        requests.append(request);
        if (unavailable) {
            co_return Result<QList<QUrl>>::error(FileDialogUnavailableException());
        }
        co_return Result<QList<QUrl>>::ok(files);
    }
    QList<QUrl> files;
    // The dialog cannot be shown.
    bool unavailable = false;
    QList<FileOpenRequest> requests;
};

struct FlowRig {
    FlowRig()
        : imports(rig.interview, rig.purchase.api.preferences, rig.clock())
    {
    }
    // A file of `size` bytes in the temporary folder; Markdown files hold one question.
    QUrl file(const QString &name, qint64 size)
    {
        QFile out(dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly)) {
            return {};
        }
        QByteArray content = name.endsWith(QLatin1String(".md")) ? QByteArray("Q: 你的优势？\nA: 扎实。\n") : QByteArray("%PDF-1.4\n");
        content = content.left(size);
        content.append(QByteArray(size - content.size(), ' '));
        out.write(content);
        return QUrl::fromLocalFile(out.fileName());
    }
    KnowledgeImportFlowServices services() { return {navigator, &rig.notifications, &dialog, [] { return true; }}; }
    void pick(QList<QUrl> files)
    {
        dialog.files = std::move(files);
        pending = launch(pickAndStartKnowledgeImport(services(), &imports));
    }

    KnowledgeBaseRig rig;
    QTemporaryDir dir;
    ChosenFiles dialog;
    IdleNavigator navigator{QStringLiteral("/knowledge-base")};
    KnowledgeImportViewModel imports;
    std::shared_ptr<Completion<bool>> pending;
};

} // namespace

class TestKnowledgeImportFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionLabel_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<int>("stage");
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("label");
        QTest::newRow("idle") << true << int(KnowledgeImportUploadStage::idle) << 0.0 << QStringLiteral("导入文件");
        QTest::newRow("idle en") << false << int(KnowledgeImportUploadStage::idle) << 0.0 << QStringLiteral("Import file");
        QTest::newRow("preparing") << true << int(KnowledgeImportUploadStage::preparing) << 0.0 << QStringLiteral("取消上传");
        QTest::newRow("a third") << true << int(KnowledgeImportUploadStage::uploading) << 1.0 / 3 << QStringLiteral("取消上传 · 33%");
        QTest::newRow("half a percent up") << false << int(KnowledgeImportUploadStage::uploading) << 0.125
                                           << QStringLiteral("Cancel upload · 13%");
        QTest::newRow("submitting") << true << int(KnowledgeImportUploadStage::submitting) << 1.0 << QStringLiteral("正在提交");
        QTest::newRow("submitting en") << false << int(KnowledgeImportUploadStage::submitting) << 1.0 << QStringLiteral("Submitting");
    }
    void actionLabel()
    {
        QFETCH(bool, chinese);
        QFETCH(int, stage);
        QFETCH(double, progress);
        QFETCH(QString, label);
        QCOMPARE(knowledgeImportActionLabel(chinese, KnowledgeImportUploadStage(stage), progress), label);
    }

    void refusedBeforeUpload_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<QString>("toast");
        const QString count = QStringLiteral("每次最多导入 5 份文件");
        const QString type = QStringLiteral("请选择 PDF 或 Markdown 文件");
        const QString size = QStringLiteral("PDF 不能超过 8MB，Markdown 不能超过 512KB");
        QTest::newRow("six files") << QStringList{"1.md", "2.md", "3.md", "4.md", "5.md", "6.md"} << QList<qint64>(6, 100) << count;
        QTest::newRow("a text file") << QStringList{"notes.txt"} << QList<qint64>{100} << type;
        QTest::newRow("9 MB PDF") << QStringList{"big.pdf"} << QList<qint64>{9 * 1024 * 1024} << size;
        QTest::newRow("600 KB Markdown") << QStringList{"big.md"} << QList<qint64>{600 * 1024} << size;
        QTest::newRow("Markdown one byte over") << QStringList{"a.md"} << QList<qint64>{524289} << size;
        QTest::newRow("PDF one byte over") << QStringList{"a.pdf"} << QList<qint64>{8388609} << size;
        QTest::newRow("empty file") << QStringList{"a.pdf"} << QList<qint64>{0} << size;
    }
    // Each refusal is its one toast, and nothing is sent.
    void refusedBeforeUpload()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, toast);
        FlowRig t;
        QList<QUrl> files;
        for (int i = 0; i < names.size(); ++i) {
            files.append(t.file(names.at(i), sizes.at(i)));
        }
        t.pick(files);
        QTRY_VERIFY(t.pending->done);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{toast});
        QCOMPARE(t.rig.cloud().requests().size(), 0);
        // The picker offered several PDF or Markdown files.
        QCOMPARE(t.dialog.requests.constFirst().extensions, (QStringList{"pdf", "md", "markdown"}));
        QVERIFY(t.dialog.requests.constFirst().multiple);
    }

    // Files at exactly their limits go up, by path; a cancelled picker shows nothing.
    void filesAtTheLimits()
    {
        FlowRig t;
        t.pick({t.file(QStringLiteral("a.md"), 524288), t.file(QStringLiteral("b.pdf"), 8388608)});
        // Eight and a half MiB through the fake cloud: beyond the default 5 s on an instrumented
        // build (it returns as soon as the uploads are done).
        QTRY_VERIFY_WITH_TIMEOUT(t.pending->done, 30000);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"已开始后台提取，可以先处理其他内容"});
        QCOMPARE(t.rig.requestsTo("PUT", kFlowUploadPut), 2);
        QCOMPARE(t.rig.cloud().requestsTo("POST", kTargets).constLast().json()[QStringLiteral("size")].toInteger(), 8388608);

        t.pick({});
        QTRY_VERIFY(t.pending->done);
        QCOMPARE(t.rig.notifications.infoToasts.size(), 1);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
    }

    // A dialog that cannot be shown is a failing pick, not a cancel: the import's failure toast.
    void aDialogThatCannotOpen()
    {
        FlowRig t;
        t.dialog.unavailable = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Knowledge import pick failed: 无法打开文件选择$")));
        t.pick({});
        QTRY_VERIFY(t.pending->done);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{QStringLiteral("文件导入失败，请重试")});
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
        QCOMPARE(t.rig.cloud().requests().size(), 0);
    }

    // One PDF: the toast, and its recent row goes "提取中" (running) then "待审核" (succeeded) as the
    // list is read again.
    void recentRowFollowsTheBatch()
    {
        FlowRig t;
        KnowledgeImportRecentModel recent;
        QAbstractItemModelTester tester(&recent, QAbstractItemModelTester::FailureReportingMode::QtTest);
        recent.setViewModel(&t.imports);
        QTRY_VERIFY(!t.imports.isLoadingBatches());
        t.pick({t.file(QStringLiteral("简历问答.pdf"), 2048)});
        QTRY_VERIFY(t.pending->done);
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"已开始后台提取，可以先处理其他内容"});
        QCOMPARE(recent.rowCount(), 1);
        QCOMPARE(recent.index(0).data(KnowledgeImportRecentModel::TitleRole).toString(), QStringLiteral("简历问答.pdf"));
        awaitTask(t.imports.refreshBatches());
        QCOMPARE(recent.index(0).data(KnowledgeImportRecentModel::StatusRole).toInt(), int(KnowledgeImportBatchStatus::running));
        awaitTask(t.imports.refreshBatches());
        QCOMPARE(recent.index(0).data(KnowledgeImportRecentModel::StatusRole).toInt(), int(KnowledgeImportBatchStatus::succeeded));
        QVERIFY(!recent.index(0).data(KnowledgeImportRecentModel::TimeRole).toString().isEmpty());
        recent.setViewModel(nullptr);
        QVERIFY(!t.imports.isPollScheduled());
    }

    // Three files: "取消上传 · 33%" once the first is up; cancelling shows nothing, nothing more goes
    // up, and the label reads "导入文件" again.
    void progressAndCancel()
    {
        FlowRig t;
        t.rig.kb().setHoldUploads(true);
        t.pick({t.file(QStringLiteral("a.md"), 64), t.file(QStringLiteral("b.md"), 64), t.file(QStringLiteral("c.md"), 64)});
        QTRY_COMPARE(t.rig.requestsTo("PUT", kFlowUploadPut), 1);
        // The first file's bytes are all out (its answer held): a third of the import.
        QTRY_COMPARE(t.imports.actionLabelZh(), QStringLiteral("取消上传 · 33%"));
        QCOMPARE(t.imports.actionLabelEn(), QStringLiteral("Cancel upload · 33%"));
        t.imports.cancelUpload();
        t.rig.kb().answerHeldUploads();
        QTRY_VERIFY(t.pending->done);
        QCOMPARE(t.imports.actionLabelZh(), QStringLiteral("导入文件"));
        QCOMPARE(t.rig.requestsTo("PUT", kFlowUploadPut), 1);
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
    }

    // The page goes, its import view model with it, while the import is being started (its file
    // on its way up, or the batch being created): nothing is toasted, neither the start nor a
    // failure, and nothing more is sent.
    void aPageThatClosesWhileItsImportStartsShowsNothing_data()
    {
        QTest::addColumn<bool>("whileCreating");
        QTest::newRow("while the file goes up") << false;
        QTest::newRow("while the batch is created") << true;
    }
    void aPageThatClosesWhileItsImportStartsShowsNothing()
    {
        QFETCH(bool, whileCreating);
        FlowRig t;
        const QString batches = QStringLiteral("/api/interview/qa_pairs/import_batches");
        if (whileCreating) {
            t.rig.cloud().script("POST", batches, reply::hang());
        } else {
            t.rig.kb().setHoldUploads(true);
        }
        auto page = std::make_unique<KnowledgeImportViewModel>(t.rig.interview, t.rig.purchase.api.preferences, t.rig.clock());
        t.dialog.files = {t.file(QStringLiteral("面经.md"), 64)};
        const auto importing = launch(pickAndStartKnowledgeImport(t.services(), page.get()));
        if (whileCreating) {
            QTRY_COMPARE(t.rig.requestsTo("POST", batches), 1);
        } else {
            QTRY_COMPARE(t.rig.requestsTo("PUT", kFlowUploadPut), 1);
        }
        page.reset();
        if (whileCreating) {
            t.rig.cloud().unanswered().constFirst()->respondOk(
                QJsonObject{{"batch_id", 9}, {"status", "queued"}, {"pairs", QJsonArray()}});
        } else {
            t.rig.kb().answerHeldUploads();
        }
        QTRY_VERIFY(importing->done);
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        QCOMPARE(t.rig.requestsTo("POST", batches), whileCreating ? 1 : 0);
    }

    // A batch's time: the numeric date, then hour and minute on the 12-hour clock with its marker,
    // in the active language (never the 24-hour clock, never a two-digit year).
    void batchTime_data()
    {
        QTest::addColumn<QString>("localeName");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        const QDateTime afternoon(QDate(2024, 7, 10), QTime(17, 8));
        const QDateTime midnight(QDate(2025, 1, 3), QTime(0, 5));
        const QDateTime noon(QDate(2025, 12, 25), QTime(12, 30));
        QTest::newRow("zh afternoon") << "zh" << afternoon << "2024/7/10 下午5:08";
        QTest::newRow("zh after midnight") << "zh" << midnight << "2025/1/3 上午12:05";
        QTest::newRow("zh noon") << "zh" << noon << "2025/12/25 下午12:30";
        QTest::newRow("zh_CN") << "zh_CN" << afternoon << "2024/7/10 下午5:08";
        QTest::newRow("en afternoon") << "en" << afternoon << "7/10/2024 5:08\u202FPM";
        QTest::newRow("en after midnight") << "en" << midnight << "1/3/2025 12:05\u202FAM";
        QTest::newRow("en noon") << "en" << noon << "12/25/2025 12:30\u202FPM";
    }
    void batchTime()
    {
        QFETCH(QString, localeName);
        QFETCH(QDateTime, time);
        QFETCH(QString, text);
        QCOMPARE(KnowledgeImportRecentModel::timeText(time, localeName), text);
        // The wire gives UTC: shown in the local zone.
        QCOMPARE(KnowledgeImportRecentModel::timeText(time.toUTC(), localeName), text);
    }

    // The source label: the only file, the first with the number of others, or "PDF".
    void sourceLabel()
    {
        KnowledgeImportBatch batch;
        QCOMPARE(KnowledgeImportRecentModel::sourceLabel(batch), QStringLiteral("PDF"));
        batch.source = KnowledgeImportBatchSource{{{QStringLiteral("a.pdf")}}};
        QCOMPARE(KnowledgeImportRecentModel::sourceLabel(batch), QStringLiteral("a.pdf"));
        batch.source->files.append({QStringLiteral("b.md")});
        batch.source->files.append({QStringLiteral("c.md")});
        QCOMPARE(KnowledgeImportRecentModel::sourceLabel(batch), QStringLiteral("a.pdf +2"));
    }
};

VQ_TEST_GUILESS_MAIN(TestKnowledgeImportFlow)
#include "tst_knowledge_import_flow.moc"
