// The import screen's state and the materials page's import strip over the real import
// coordinator, the fake cloud and the fake clock: the parse bar's pace, the live preview, the
// results the screen closes with, the strip's order and texts, and the acknowledgement of what the
// user has seen.

#include "resume_import_rig.h"
#include "suite_main.h"

#include "materials/view_models/resume_import_screen_state.h"
#include "materials/view_models/resume_import_strip.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;
using namespace std::chrono_literals;

namespace {

const QString kJobsPath = QString::fromLatin1(FakeResumeImportCloud::jobsPath);

struct ImportStarted {
    QString requestId;
    qint64 jobId = 0;
};

ImportStarted startImport(ResumeImportRig &rig, ResumeImportCoordinator &coordinator)
{
    ImportStarted started;
    started.requestId = coordinator.beginImport(rig.file(QStringLiteral("cv.pdf")));
    if (!QTest::qWaitFor([&] {
            const auto session = coordinator.sessionForRequest(started.requestId);
            return session && session->job;
        },
                         5000)) {
        qWarning("the import never got its job");
        return started;
    }
    started.jobId = coordinator.sessionForRequest(started.requestId)->job->jobId;
    if (!QTest::qWaitFor([&] { return !rig.imports().openStreams(started.jobId).isEmpty(); }, 5000)) {
        qWarning("the job's stream never opened");
    }
    return started;
}

// The screen over a coordinator, recording how it leaves.
struct ScreenRig {
    ScreenRig(ResumeImportRig &rig, ResumeImportCoordinator &coordinator, const QString &requestId, bool chinese = true)
        : state({coordinator, rig.clock(), [chinese] { return chinese; }, [this](QVariant result) { results.append(result); }}, requestId)
    {
        state.start();
    }
    ResumeImportScreenState state;
    QList<QVariant> results;
};

ResumeImportSession session(const QString &id, ResumeImportClientPhase phase, std::optional<qint64> updatedAt)
{
    ResumeImportSession s;
    s.requestId = id;
    s.phase = phase;
    s.status = phase == ResumeImportClientPhase::completed ? ResumeImportJobStatus::succeeded
        : phase == ResumeImportClientPhase::failed         ? ResumeImportJobStatus::failed
                                                           : ResumeImportJobStatus::running;
    if (updatedAt) {
        ResumeImportJob job;
        job.requestId = id;
        job.updatedAt = *updatedAt;
        job.status = s.status;
        s.job = job;
    }
    return s;
}

QStringList idsOf(const QList<ResumeImportSession> &sessions)
{
    QStringList ids;
    for (const ResumeImportSession &s : sessions) {
        ids.append(s.requestId);
    }
    return ids;
}

} // namespace

class TestResumeImportScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theCloudCountsFreeImportsDownAndChargesPaidOnes()
    {
        ResumeImportRig rig;
        rig.users().setResumeImportTerms(rig.userId, 1, 30);
        rig.users().addPoints(rig.userId, 29);
        auto coordinator = rig.coordinator();
        auto finish = [&](const QString &requestId) {
            if (const auto s = coordinator->sessionForRequest(requestId); s && s->job) {
                rig.imports().fail(s->job->jobId, QStringLiteral("done"));
            }
            return QTest::qWaitFor([&] { return coordinator->sessionForRequest(requestId)->isTerminal(); }, 5000);
        };
        auto codeOf = [&](const QString &requestId) { return coordinator->sessionForRequest(requestId)->createFailureCode; };

        // The one free import.
        const ImportStarted free = startImport(rig, *coordinator);
        QCOMPARE(rig.imports().job(free.jobId)->billingMethod, std::optional<QString>(QStringLiteral("quota")));
        QCOMPARE(rig.users().account(rig.userId)->numImportCv, std::optional<qint64>(0));
        QVERIFY(finish(free.requestId));

        // None left: a free import is refused, a paid one needs the present price and the points.
        const QString quota = coordinator->beginImport(rig.file(QStringLiteral("a.pdf")));
        QVERIFY(finish(quota));
        QCOMPARE(codeOf(quota), std::optional<qint64>(413003));
        const QString oldPrice = coordinator->beginImport(rig.file(QStringLiteral("b.pdf")), ResumeImportPaymentPolicy::quotaThenPoints, 25);
        QVERIFY(finish(oldPrice));
        QCOMPARE(codeOf(oldPrice), std::optional<qint64>(413005));
        const QString shortOne = coordinator->beginImport(rig.file(QStringLiteral("c.pdf")), ResumeImportPaymentPolicy::quotaThenPoints, 30);
        QVERIFY(finish(shortOne));
        QCOMPARE(codeOf(shortOne), std::optional<qint64>(413004));

        rig.users().addPoints(rig.userId, 1);
        const QString paid = coordinator->beginImport(rig.file(QStringLiteral("d.pdf")), ResumeImportPaymentPolicy::quotaThenPoints, 30);
        QTRY_VERIFY(coordinator->sessionForRequest(paid)->job.has_value());
        const qint64 paidJob = coordinator->sessionForRequest(paid)->job->jobId;
        QCOMPARE(rig.imports().job(paidJob)->billingMethod, std::optional<QString>(QStringLiteral("points")));
        QCOMPARE(rig.imports().job(paidJob)->billedPoints, std::optional<qint64>(30));
        QCOMPARE(rig.users().account(rig.userId)->point, 0);
    }

    void anUnknownRequestClosesWithoutResult()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        ScreenRig screen(rig, *coordinator, QStringLiteral("00000000-0000-4000-8000-999999999999"));
        QTRY_COMPARE(screen.results.size(), 1);
        QVERIFY(!screen.results.first().isValid());
        QCOMPARE(screen.state.statusTitle(), QStringLiteral("排队中"));
        QCOMPARE(screen.state.statusLine(), QStringLiteral("正在准备文件"));
        QCOMPARE(screen.state.uploadText(), QStringLiteral("准备中"));
        QVERIFY(!screen.state.uploadValue().isValid());
        QCOMPARE(screen.state.parseText(), QStringLiteral("等待中"));
    }

    void theParseBarCreepsAtThePhasesPace()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const ImportStarted started = startImport(rig, *coordinator);
        ScreenRig screen(rig, *coordinator, started.requestId);
        QTRY_COMPARE(screen.state.statusLine(), QStringLiteral("任务正在排队"));
        QCOMPARE(screen.state.statusTitle(), QStringLiteral("排队中"));
        QCOMPARE(screen.state.uploadText(), QStringLiteral("已完成"));
        QVERIFY(screen.state.uploadDone());
        QCOMPARE(screen.state.parseText(), QStringLiteral("8%"));

        rig.imports().setRunning(started.jobId);
        QTRY_COMPARE(screen.state.statusLine(), QStringLiteral("正在解析简历"));
        QCOMPARE(screen.state.statusTitle(), QStringLiteral("处理中"));
        QCOMPARE(screen.state.parseText(), QStringLiteral("32%"));
        rig.clock().advance(250ms);
        QCOMPARE(screen.state.parseProgress(), 0.326);
        rig.clock().advance(750ms);
        QCOMPARE(screen.state.parseText(), QStringLiteral("34%"));
        // 0.32 + 100 × 0.006: 92 %, where it stops.
        for (int i = 0; i < 120; ++i) {
            rig.clock().advance(250ms);
        }
        QCOMPARE(screen.state.parseProgress(), 0.92);
        QCOMPARE(screen.state.parseText(), QStringLiteral("92%"));
        QVERIFY(!screen.state.isTicking());

        // The resume cannot be read yet: the job is done and the bar is lifted to 96 %.
        rig.cloud().script("GET", QStringLiteral("/api/resumes/{id}"), reply::status(500));
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(screen.state.statusLine(), QStringLiteral("解析完成，正在打开简历"));
        QCOMPARE(screen.state.parseText(), QStringLiteral("96%"));
        QVERIFY(screen.results.isEmpty());
    }

    void theLivePreviewThenTheResult()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const ImportStarted started = startImport(rig, *coordinator);
        ScreenRig screen(rig, *coordinator, started.requestId);
        rig.imports().setRunning(started.jobId);
        QTRY_VERIFY(screen.state.showStages());
        QVERIFY(!screen.state.previewVisible());
        QCOMPARE(screen.state.skeletonText(), QStringLiteral("简历预览稍后会显示在这里"));

        rig.imports().sendPreviewReset(started.jobId, 1);
        rig.imports().sendPreviewDelta(started.jobId, 1, 1, QStringLiteral("{\"personal_info\": {\"name\": \"张"));
        QTRY_VERIFY(coordinator->sessionForRequest(started.requestId)->preview.text.contains(QStringLiteral("张")));
        rig.clock().advance(200ms);
        QTRY_VERIFY(screen.state.previewVisible());
        QCOMPARE(screen.state.preview()->personalInfo.name, QStringLiteral("张"));
        QVERIFY(!screen.state.showStages());
        QVERIFY(!screen.state.isTicking());
        QCOMPARE(screen.state.statusLine(), QStringLiteral("正在生成简历"));
        QCOMPARE(screen.state.previewValue().toMap().value(QStringLiteral("personalInfo")).toMap().value(QStringLiteral("name")).toString(),
                 QStringLiteral("张"));

        // It grows in place.
        rig.imports().sendPreviewDelta(started.jobId, 1, 2, QStringLiteral("伟\""));
        QTRY_VERIFY(coordinator->sessionForRequest(started.requestId)->preview.text.contains(QStringLiteral("伟")));
        rig.clock().advance(200ms);
        QTRY_COMPARE(screen.state.preview()->personalInfo.name, QStringLiteral("张伟"));

        QJsonObject resume{{QStringLiteral("personal_info"), QJsonObject{{QStringLiteral("name"), QStringLiteral("张伟")}}}};
        rig.imports().succeed(started.jobId, resume);
        QTRY_COMPARE(screen.results.size(), 1);
        const auto uploaded = screen.results.first().value<UploadedResumeResult>();
        QCOMPARE(uploaded.requestId, started.requestId);
        QCOMPARE(uploaded.resume.personalInfo.name, QStringLiteral("张伟"));
        QCOMPARE(uploaded.thread.id, QString::number(*rig.imports().job(started.jobId)->resumeId));
        QCOMPARE(screen.state.statusTitle(), QStringLiteral("处理完成"));
        QCOMPARE(screen.state.parseProgress(), 1.0);
        // The page that receives the resume acknowledges it, not the screen.
        QCoreApplication::processEvents();
        QCOMPARE(screen.results.size(), 1);
        QCOMPARE(rig.count("POST", kJobsPath + QStringLiteral("/{id}/acknowledge")), 0);
    }

    void aSessionThatAlreadySucceededClosesAtOnce()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const ImportStarted started = startImport(rig, *coordinator);
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(coordinator->sessionForRequest(started.requestId)->phase, ResumeImportClientPhase::completed);
        ScreenRig screen(rig, *coordinator, started.requestId);
        QTRY_COMPARE(screen.results.size(), 1);
        QVERIFY(screen.results.first().canConvert<UploadedResumeResult>());
    }

    void refusalsLeaveWithTheirCode_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::newRow("free imports used up") << qint64(413003);
        QTest::newRow("points short") << qint64(413004);
        QTest::newRow("price changed") << qint64(413005);
    }
    void refusalsLeaveWithTheirCode()
    {
        QFETCH(qint64, code);
        ResumeImportRig rig;
        rig.cloud().script("POST", kJobsPath, reply::businessError(code, QStringLiteral("refused")));
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        ScreenRig screen(rig, *coordinator, requestId);
        QTRY_COMPARE(screen.results.size(), 1);
        QCOMPARE(screen.results.first().value<ResumeImportCreateRejection>().createFailureCode, code);
        QVERIFY(!coordinator->sessionForRequest(requestId)->acknowledged);
    }

    void aFailureStaysWithItsRefundLine_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("billing");
        QTest::newRow("zh") << true << QStringLiteral("文件无法识别") << QStringLiteral("文件无法识别") << QStringLiteral("本次导入使用 30 砺点")
                            << QStringLiteral("导入失败，30 砺点将原路退回");
        QTest::newRow("en") << false << QStringLiteral("文件无法识别") << QStringLiteral("文件无法识别")
                            << QStringLiteral("This import uses 30 points") << QStringLiteral("Import failed. 30 points will be refunded");
    }
    void aFailureStaysWithItsRefundLine()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, message);
        QFETCH(QString, line);
        QFETCH(QString, working);
        QFETCH(QString, billing);
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const ImportStarted started = startImport(rig, *coordinator);
        rig.imports().job(started.jobId)->billingMethod = QStringLiteral("points");
        rig.imports().job(started.jobId)->billedPoints = 30;
        ScreenRig screen(rig, *coordinator, started.requestId, chinese);
        // While it works, the line names what the import uses.
        rig.imports().setRunning(started.jobId);
        QTRY_COMPARE(screen.state.billingLine(), working);
        rig.imports().fail(started.jobId, message);
        QTRY_COMPARE(screen.state.statusTitle(), QStringLiteral("处理失败"));
        QCOMPARE(screen.state.statusLine(), line);
        QCOMPARE(screen.state.billingLine(), billing);
        QCOMPARE(screen.state.tone(), QStringLiteral("failed"));
        QVERIFY(!screen.state.showStages());
        QTRY_VERIFY(rig.imports().job(started.jobId)->acknowledged);
        QCOMPARE(rig.count("POST", kJobsPath + QStringLiteral("/{id}/acknowledge")), 1);
        QVERIFY(screen.results.isEmpty());

        screen.state.back();
        QCOMPARE(screen.results.size(), 1);
        QVERIFY(!screen.results.first().isValid());
    }

    void thePhaseLabels_data()
    {
        QTest::addColumn<int>("phase"); // -1: no session
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("label");
        using P = ResumeImportClientPhase;
        QTest::newRow("no session") << -1 << false << QStringLiteral("正在准备文件");
        QTest::newRow("preparing") << int(P::preparing) << false << QStringLiteral("正在准备文件");
        QTest::newRow("uploading") << int(P::uploading) << false << QStringLiteral("正在上传文件");
        QTest::newRow("submitting") << int(P::submitting) << false << QStringLiteral("上传完成，正在创建任务");
        QTest::newRow("queued") << int(P::queued) << false << QStringLiteral("任务正在排队");
        QTest::newRow("processing") << int(P::processing) << false << QStringLiteral("正在解析简历");
        QTest::newRow("processing, preview shown") << int(P::processing) << true << QStringLiteral("正在生成简历");
        QTest::newRow("loading the result") << int(P::loadingResult) << false << QStringLiteral("解析完成，正在打开简历");
        QTest::newRow("completed") << int(P::completed) << false << QStringLiteral("简历已导入");
        QTest::newRow("failed") << int(P::failed) << false << QStringLiteral("简历处理失败，请重新上传");
    }
    // The status line's label of each phase, the same text in both languages.
    void thePhaseLabels()
    {
        QFETCH(int, phase);
        QFETCH(bool, preview);
        QFETCH(QString, label);
        const auto shown = phase < 0 ? std::nullopt : std::optional(ResumeImportClientPhase(phase));
        QCOMPARE(resumeImportPhaseLabel(shown, preview), label);
    }

    void thePaceOfEachPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<double>("floor");
        QTest::addColumn<double>("cap");
        QTest::addColumn<double>("step");
        QTest::newRow("preparing") << int(ResumeImportClientPhase::preparing) << 0.0 << 0.0 << 0.0;
        QTest::newRow("uploading") << int(ResumeImportClientPhase::uploading) << 0.0 << 0.0 << 0.0;
        QTest::newRow("submitting") << int(ResumeImportClientPhase::submitting) << 0.04 << 0.12 << 0.012;
        QTest::newRow("queued") << int(ResumeImportClientPhase::queued) << 0.08 << 0.30 << 0.008;
        QTest::newRow("processing") << int(ResumeImportClientPhase::processing) << 0.32 << 0.92 << 0.006;
        QTest::newRow("loading the result") << int(ResumeImportClientPhase::loadingResult) << 0.96 << 0.98 << 0.003;
        QTest::newRow("completed") << int(ResumeImportClientPhase::completed) << 1.0 << 1.0 << 0.0;
    }
    void thePaceOfEachPhase()
    {
        QFETCH(int, phase);
        QFETCH(double, floor);
        QFETCH(double, cap);
        QFETCH(double, step);
        const ResumeImportParsePace pace = resumeImportParsePace(ResumeImportClientPhase(phase));
        QCOMPARE(pace.floor, floor);
        QCOMPARE(pace.cap, cap);
        QCOMPARE(pace.step, step);
    }

    void theStripShowsRunningFirstThenTheNewestFinished()
    {
        const QList<ResumeImportSession> visible = visibleImportSessions({
            session(QStringLiteral("old-done"), ResumeImportClientPhase::completed, 100),
            session(QStringLiteral("newer-failed"), ResumeImportClientPhase::failed, 300),
            session(QStringLiteral("newest-done"), ResumeImportClientPhase::completed, 400),
            session(QStringLiteral("running"), ResumeImportClientPhase::processing, 50),
        });
        QCOMPARE(idsOf(visible), (QStringList{QStringLiteral("running"), QStringLiteral("newest-done"), QStringLiteral("newer-failed")}));
        // Without a job a session counts as time 0.
        QCOMPARE(idsOf(visibleImportSessions({session(QStringLiteral("no-job"), ResumeImportClientPhase::failed, std::nullopt),
                                              session(QStringLiteral("job"), ResumeImportClientPhase::failed, 1)})),
                 (QStringList{QStringLiteral("job"), QStringLiteral("no-job")}));
    }

    void theStripAcknowledgesWhatTheUserCanSee()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        bool onTop = false;
        int reloads = 0;
        QStringList openedImports;
        QStringList openedResumes;
        ResumeImportStrip strip({*coordinator, rig.clock(), [&] { return onTop; }, [&] { ++reloads; },
                                 [&](Thread thread) { openedResumes.append(thread.id); }, [&](QString id) { openedImports.append(id); }});
        strip.start();
        const ImportStarted started = startImport(rig, *coordinator);
        QTRY_COMPARE(strip.rows().size(), 1);
        QVariantMap row = strip.rows().first().toMap();
        QCOMPARE(row.value(QStringLiteral("text")).toString(), QStringLiteral("排队中"));
        QVERIFY(row.value(QStringLiteral("tappable")).toBool());
        QVERIFY(!row.value(QStringLiteral("closable")).toBool());
        strip.tap(started.requestId);
        QCOMPARE(openedImports, QStringList{started.requestId});

        rig.imports().setRunning(started.jobId);
        QTRY_COMPARE(strip.rows().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("处理中"));

        // Covered: finished, the list reloads once, but nothing is acknowledged.
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(strip.rows().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("处理完成"));
        QTRY_COMPARE(reloads, 1);
        QCoreApplication::processEvents();
        QCOMPARE(rig.count("POST", kJobsPath + QStringLiteral("/{id}/acknowledge")), 0);
        QVERIFY(strip.acknowledgedImportIds().isEmpty());

        // Uncovered (the page looks again): it is acknowledged, then it can be closed.
        onTop = true;
        strip.handleResumeImportsChanged();
        QTRY_VERIFY(strip.acknowledgedImportIds().contains(started.requestId));
        QVERIFY(rig.imports().job(started.jobId)->acknowledged);
        QTRY_VERIFY(strip.rows().first().toMap().value(QStringLiteral("closable")).toBool());
        QCOMPARE(reloads, 1);
        strip.tap(started.requestId);
        QCOMPARE(openedResumes, QStringList{QString::number(*rig.imports().job(started.jobId)->resumeId)});
        strip.dismiss(started.requestId);
        QCOMPARE(strip.rows().size(), 0);
    }

    void anUnconfirmedAcknowledgementIsRetriedEveryTwoSeconds()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        ResumeImportStrip strip({*coordinator, rig.clock(), [] { return true; }, [] {}, [](Thread) {}, [](QString) {}});
        strip.start();
        const ImportStarted started = startImport(rig, *coordinator);
        const QString ackPath = kJobsPath + QStringLiteral("/{id}/acknowledge");
        rig.cloud().script("POST", ackPath, reply::status(500));
        rig.imports().fail(started.jobId, QStringLiteral("坏文件"));
        QTRY_COMPARE(rig.count("POST", ackPath), 1);
        QTRY_VERIFY(strip.isRetrying());
        QCOMPARE(strip.rows().first().toMap().value(QStringLiteral("text")).toString(), QStringLiteral("处理失败"));
        QVERIFY(!strip.rows().first().toMap().value(QStringLiteral("tappable")).toBool());
        rig.clock().advance(1999ms);
        QCOMPARE(rig.count("POST", ackPath), 1);
        rig.clock().advance(1ms);
        QTRY_COMPARE(rig.count("POST", ackPath), 2);
        QTRY_VERIFY(strip.acknowledgedImportIds().contains(started.requestId));
        QVERIFY(!strip.isRetrying());
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportScreen)
#include "tst_resume_import_screen.moc"
