// The resume-import coordinator against the fake cloud and the fake clock: the upload, the
// crash-safe creation behind the pending record, recovery, the job's event stream with its live
// preview, the merge of job versions, sign-out and what failing imports write to the log.

#include "resume_import_rig.h"
#include "suite_main.h"

#include "log_capture.h"

#include "api/sse.h"
#include "utils/timeout_exception.h"
#include "utils/type_error.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

using namespace std::chrono_literals;

const QString kJobsPath = QString::fromLatin1(FakeResumeImportCloud::jobsPath);
const QString kByRequestPath = QString::fromLatin1(FakeResumeImportCloud::byRequestPath);

std::optional<ResumeImportSession> sessionOf(ResumeImportCoordinator &coordinator, const QString &requestId)
{
    return coordinator.sessionForRequest(requestId);
}

bool hasJob(ResumeImportCoordinator &coordinator, const QString &requestId)
{
    const auto session = coordinator.sessionForRequest(requestId);
    return session && session->job;
}

// An import of a small PDF whose job the coordinator follows, with its stream open.
struct Started {
    QString requestId;
    qint64 jobId = 0;
};

Started startImport(ResumeImportRig &rig, ResumeImportCoordinator &coordinator, bool waitForStream = true)
{
    Started started;
    started.requestId = coordinator.beginImport(rig.file(QStringLiteral("cv.pdf")));
    if (!QTest::qWaitFor([&] { return hasJob(coordinator, started.requestId); }, 5000)) {
        qWarning("the import never got its job");
        return started;
    }
    started.jobId = coordinator.sessionForRequest(started.requestId)->job->jobId;
    if (waitForStream && !QTest::qWaitFor([&] { return !rig.imports().openStreams(started.jobId).isEmpty(); }, 5000)) {
        qWarning("the job's stream never opened");
    }
    return started;
}

// Runs every event posted so far (the queued resumption of an awaited signal among them): a
// marker posted now runs after them.
bool postedEventsRan()
{
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, 5000);
}

} // namespace

class TestResumeImportCoordinator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uploadsTheExactBytesAndCreatesTheJob()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        QList<double> progress;
        connect(coordinator.get(), &ResumeImportCoordinator::changed, this, [&] {
            for (const auto &session : coordinator->sessions()) {
                if (session.phase == ResumeImportClientPhase::uploading && (progress.isEmpty() || progress.last() != session.uploadProgress)) {
                    progress.append(session.uploadProgress);
                }
            }
        });
        const QString path = rig.file(QStringLiteral("简历 2026.PDF"), 200000);
        const QString requestId = coordinator->beginImport(path);
        QCOMPARE(requestId, QStringLiteral("00000000-0000-4000-8000-000000000001"));
        // A second import while this one runs is this one.
        QCOMPARE(coordinator->beginImport(rig.file(QStringLiteral("other.pdf"))), requestId);
        QTRY_VERIFY(hasJob(*coordinator, requestId));

        const auto uploads = rig.imports().uploads();
        QCOMPARE(uploads.size(), 1);
        const auto upload = uploads.begin().value();
        QCOMPARE(upload.name, QStringLiteral("简历 2026.PDF"));
        QCOMPARE(upload.contentType, QStringLiteral("application/pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(upload.received, file.readAll());
        const RecordedRequest put = rig.cloud().requestsTo("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)).constFirst();
        QVERIFY(!put.hasHeader("authorization"));
        for (const auto &header : put.headers) {
            QVERIFY2(!header.first.toLower().startsWith("x-app-") && !header.first.toLower().startsWith("x-analytics"), header.first.constData());
        }
        // Four pieces of 65,536 bytes: progress moves up in steps below 1, then the upload ends.
        QVERIFY2(progress.size() >= 3, qPrintable(QString::number(progress.size())));
        QCOMPARE(progress.first(), 0.0);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));

        const RecordedRequest create = rig.cloud().requestsTo("POST", kJobsPath).constFirst();
        QCOMPARE(create.keyOrder(), QStringList({QStringLiteral("request_id"), QStringLiteral("upload_ref")}));
        QCOMPARE(create.json()[QStringLiteral("request_id")].toString(), requestId);
        QCOMPARE(create.json()[QStringLiteral("upload_ref")].toString(), upload.ref);

        const auto session = *sessionOf(*coordinator, requestId);
        QCOMPARE(session.phase, ResumeImportClientPhase::queued);
        QCOMPARE(session.uploadProgress, 1.0);
        const auto record = rig.pending();
        QVERIFY(record);
        QCOMPARE(record->phase, ResumeImportPendingPhase::accepted);
        QCOMPARE(record->jobId, std::optional<qint64>(session.job->jobId));
    }

    void refusedBeforeAnyRequest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("override");
        QTest::addColumn<int>("expectedTargets");
        QTest::newRow(".doc") << QStringLiteral("cv.doc") << QString() << 0;
        QTest::newRow("no name") << QStringLiteral("   ") << QString() << 0;
        QTest::newRow("plain http elsewhere") << QStringLiteral("cv.docx") << QStringLiteral("http://192.0.2.10/upload") << 1;
        QTest::newRow("no scheme") << QStringLiteral("cv.docx") << QStringLiteral("//127.0.0.1/upload") << 1;
    }
    void refusedBeforeAnyRequest()
    {
        QFETCH(QString, name);
        QFETCH(QString, override);
        QFETCH(int, expectedTargets);
        ResumeImportRig rig;
        if (!override.isEmpty()) {
            rig.imports().setUploadUrlOverride(override);
        }
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(name));
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        QCOMPARE(*sessionOf(*coordinator, requestId)->message, QStringLiteral("简历上传失败，请重试"));
        QCOMPARE(rig.count("POST", QStringLiteral("/api/resumes/import_uploads")), expectedTargets);
        QCOMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 0);
        QCOMPARE(rig.creates(), 0);
    }

    void definiteRefusalFailsAndClearsTheRecord_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("413003") << qint64(413003) << QStringLiteral("导入次数已用完");
        QTest::newRow("413004") << qint64(413004) << QStringLiteral("砺点不足，请充值后重试");
        QTest::newRow("413005") << qint64(413005) << QStringLiteral("导入价格已更新，请重新确认");
        QTest::newRow("other") << qint64(400123) << QStringLiteral("简历导入请求失败");
    }
    void definiteRefusalFailsAndClearsTheRecord()
    {
        QFETCH(qint64, code);
        QFETCH(QString, message);
        ResumeImportRig rig;
        rig.cloud().script("POST", kJobsPath, reply::businessError(code, QStringLiteral("refused")));
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.docx")));
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        const auto session = *sessionOf(*coordinator, requestId);
        QCOMPARE(*session.message, message);
        QCOMPARE(session.createFailureCode, std::optional<qint64>(code));
        QCOMPARE(session.status, ResumeImportJobStatus::failed);
        QTRY_VERIFY(!rig.pending());
        QCOMPARE(rig.lookups(), 0);
    }

    void createTimeOutLooksUpThenCreatesAgain()
    {
        ResumeImportRig rig;
        rig.cloud().script("POST", kJobsPath, reply::hang());
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.creates(), 1);
        QCOMPARE(rig.pending()->phase, ResumeImportPendingPhase::awaitingCreate);
        rig.clock().advance(9999ms);
        QCOMPARE(rig.lookups(), 0);
        rig.clock().advance(1ms);
        // The lookup finds nothing (404) before the expiry: the same creation again.
        QTRY_COMPARE(rig.creates(), 2);
        QCOMPARE(rig.lookups(), 1);
        QTRY_VERIFY(hasJob(*coordinator, requestId));
        const auto creates = rig.cloud().requestsTo("POST", kJobsPath);
        QCOMPARE(creates[1].body, creates[0].body);
        QCOMPARE(rig.imports().jobs().size(), 1);
    }

    void creationInProgressWaitsTwoSeconds_data()
    {
        QTest::addColumn<bool>("businessCode");
        QTest::newRow("404") << false;
        QTest::newRow("413001") << true;
    }
    void creationInProgressWaitsTwoSeconds()
    {
        QFETCH(bool, businessCode);
        ResumeImportRig rig;
        rig.imports().setByRequestMissingAsBusinessCode(businessCode);
        rig.cloud().script("POST", kJobsPath, reply::businessError(402009, QStringLiteral("creating")));
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.lookups(), 1);
        // The answer read: the next look-up is two seconds away, with no creation in that attempt.
        QTRY_VERIFY(rig.clock().hasTimerDueIn(2000ms));
        QCOMPARE(rig.creates(), 1);
        rig.clock().advance(1999ms);
        QCOMPARE(rig.lookups(), 1);
        rig.clock().advance(1ms);
        QTRY_COMPARE(rig.lookups(), 2);
        QTRY_VERIFY(hasJob(*coordinator, requestId));
        QCOMPARE(rig.creates(), 2);
    }

    void serverErrorIsAnUncertainOutcome()
    {
        ResumeImportRig rig;
        rig.cloud().script("POST", kJobsPath, reply::status(503, R"({"code":503,"msg":"busy"})"));
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_VERIFY(hasJob(*coordinator, requestId));
        QCOMPARE(rig.lookups(), 1);
    }

    void restartFindsTheJobByRequestId()
    {
        ResumeImportRig rig;
        // The job is created but its answer is lost, and the lookup hangs: the program goes away.
        rig.imports().dropNextCreateAnswer();
        rig.cloud().script("GET", kByRequestPath, reply::hang());
        auto first = rig.coordinator();
        const QString requestId = first->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.lookups(), 1);
        QCOMPARE(rig.imports().jobs().size(), 1);
        first.reset();

        auto second = rig.coordinator();
        completed(second->onAuthenticationChanged(true));
        QTRY_VERIFY(hasJob(*second, requestId));
        QCOMPARE(rig.lookups(), 2);
        QCOMPARE(rig.creates(), 1);
        QCOMPARE(rig.imports().jobs().size(), 1);
        QCOMPARE(rig.pending()->phase, ResumeImportPendingPhase::accepted);
    }

    void restartWithAnExpiredReferenceFails()
    {
        ResumeImportRig rig;
        ResumeImportPendingRecord record;
        record.accountScope = rig.scope();
        record.requestId = QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d");
        record.uploadRef = QStringLiteral("resume-upload-old");
        record.createdAt = rig.clock().nowMs() - 2'000'000;
        record.expiresAt = rig.clock().nowMs() - 1'000'000;
        QVERIFY(completed(rig.pendingStore.write(record)).isOk());

        auto coordinator = rig.coordinator();
        QSignalSpy changes(coordinator.get(), &ResumeImportCoordinator::changed);
        completed(coordinator->onAuthenticationChanged(true));
        const auto session = sessionOf(*coordinator, record.requestId);
        QVERIFY(session);
        QCOMPARE(session->phase, ResumeImportClientPhase::failed);
        QCOMPARE(*session->message, QStringLiteral("上传凭证已过期，请重新选择简历"));
        QVERIFY(!rig.pending());
        QCOMPARE(rig.creates(), 0);
    }

    void restartWithAnAcceptedRecordPollsEveryTwoSeconds()
    {
        ResumeImportRig rig;
        const qint64 jobId = rig.imports().addJob(QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d"), rig.userId);
        ResumeImportPendingRecord record;
        record.accountScope = rig.scope();
        record.requestId = QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d");
        record.uploadRef = QStringLiteral("resume-upload-old");
        record.createdAt = rig.clock().nowMs();
        record.expiresAt = rig.clock().nowMs() + 900'000;
        QVERIFY(completed(rig.pendingStore.write(record.accepted(jobId))).isOk());
        const QString jobPath = kJobsPath + QStringLiteral("/{id}");
        for (int i = 0; i < 3; ++i) {
            rig.cloud().script("GET", jobPath, reply::status(500, R"({"code":500,"msg":"down"})"));
        }
        auto coordinator = rig.coordinator();
        const auto activation = launch(coordinator->onAuthenticationChanged(true));
        QTRY_COMPARE(rig.count("GET", jobPath), 1);
        QCOMPARE(sessionOf(*coordinator, record.requestId)->phase, ResumeImportClientPhase::queued);
        QTRY_VERIFY(activation->done);
        for (int attempt = 2; attempt <= 4; ++attempt) {
            // The last read's failure handled (its 10 s bound is gone) and the next poll armed: a
            // job event of the stream also arms a poll, which finds that read still under way.
            QTRY_VERIFY(rig.clock().activeTimerCount() == 1 && rig.clock().hasTimerDueWithin(2000ms));
            rig.clock().advance(2000ms);
            QTRY_COMPARE(rig.count("GET", jobPath), attempt);
        }
        QTRY_VERIFY(hasJob(*coordinator, record.requestId));
        QVERIFY(activation->done || QTest::qWaitFor([&] { return activation->done; }, 5000));
    }

    void previewBurstsNotifyOnce()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        QSignalSpy changes(coordinator.get(), &ResumeImportCoordinator::changed);
        for (int n = 1; n <= 50; ++n) {
            rig.imports().sendPreviewDelta(started.jobId, 1, n, QStringLiteral("x"));
        }
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->preview.text.size(), 50);
        QCOMPARE(changes.size(), 0);
        rig.clock().advance(119ms);
        QCOMPARE(changes.size(), 0);
        rig.clock().advance(1ms);
        QCOMPARE(changes.size(), 1);
        rig.clock().advance(1000ms);
        QCOMPARE(changes.size(), 1);
    }

    void reconnectsWithLastEventIdUnlessThereIsAGap()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        rig.imports().sendPreviewDelta(started.jobId, 1, 1, QStringLiteral("{\"personal"));
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->preview.text, QStringLiteral("{\"personal"));
        rig.imports().endStreams(started.jobId);
        QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
        // A stream that brought a preview: reopened after 750 ms, its count reset.
        QTRY_VERIFY(rig.clock().hasTimerDueIn(750ms));
        rig.clock().advance(750ms);
        QTRY_COMPARE(rig.streamsOpened(), 2);
        QCOMPARE(rig.cloud().requestsTo("GET", QString::fromLatin1(FakeResumeImportCloud::eventsPath)).last().header("last-event-id"),
                 QByteArray("1-1"));
        QTRY_VERIFY(!rig.imports().openStreams(started.jobId).isEmpty());

        // A gap: the next stream starts the generation over, without Last-Event-ID.
        rig.imports().sendPreviewDelta(started.jobId, 1, 3, QStringLiteral("_info"));
        QTRY_VERIFY(sessionOf(*coordinator, started.requestId)->preview.gap);
        rig.imports().endStreams(started.jobId);
        QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
        QTRY_VERIFY(rig.clock().hasTimerDueIn(750ms));
        rig.clock().advance(750ms);
        QTRY_COMPARE(rig.streamsOpened(), 3);
        QVERIFY(!rig.cloud().requestsTo("GET", QString::fromLatin1(FakeResumeImportCloud::eventsPath)).last().hasHeader("last-event-id"));
    }

    void refusedStreamLeavesPollingAlone()
    {
        ResumeImportRig rig;
        rig.imports().setStreamStatus(404);
        rig.imports().setPollAfterMs(1000);
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator, false);
        QTRY_COMPARE(rig.streamsOpened(), 1);
        QTRY_VERIFY(rig.clock().hasTimerDueIn(1000ms)); // the poll the server asked for
        rig.imports().succeed(started.jobId);
        rig.clock().advance(1000ms);
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::completed);
        const auto session = *sessionOf(*coordinator, started.requestId);
        QCOMPARE(session.status, ResumeImportJobStatus::succeeded);
        QVERIFY(session.thread && session.thread->resume);
        QCOMPARE(session.resumeId(), session.job->resumeId);
        rig.clock().advance(30000ms);
        QCOMPARE(rig.streamsOpened(), 1);
        QTRY_VERIFY(!rig.pending());
    }

    void quickDeathsBackOffThenGiveUp()
    {
        ResumeImportRig rig;
        rig.imports().setPollAfterMs(30000);
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        const QList<int> delays{750, 1500, 3000, 6000, 8000};
        for (int death = 0; death < 5; ++death) {
            rig.imports().endStreams(started.jobId);
            QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
            // The end seen: the reopening is armed, and a millisecond short of it still waits.
            QTRY_VERIFY(rig.clock().hasTimerDueIn(std::chrono::milliseconds(delays[death])));
            rig.clock().advance(std::chrono::milliseconds(delays[death] - 1));
            QVERIFY(rig.clock().hasTimerDueIn(1ms));
            QCOMPARE(rig.streamsOpened(), death + 1);
            rig.clock().advance(1ms);
            QTRY_COMPARE(rig.streamsOpened(), death + 2);
            QTRY_VERIFY(!rig.imports().openStreams(started.jobId).isEmpty());
        }
        rig.imports().endStreams(started.jobId);
        QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
        QTest::qWait(20);
        rig.clock().advance(20000ms);
        QTest::qWait(50);
        QCOMPARE(rig.streamsOpened(), 6);
    }

    void mergesByVersion()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        for (int i = 0; i < 3; ++i) {
            rig.imports().setRunning(started.jobId); // versions 2, 3, 4
        }
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->job->version, 4);
        QCOMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::processing);
        QJsonObject stale = rig.imports().job(started.jobId)->toJson();
        stale.insert(QStringLiteral("version"), 3);
        stale.insert(QStringLiteral("status"), QStringLiteral("queued"));
        rig.imports().sendJobEvent(started.jobId, stale);
        rig.imports().sendPreviewReset(started.jobId, 1); // a marker after the stale event
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->preview.generation, std::optional<qint64>(1));
        QCOMPARE(sessionOf(*coordinator, started.requestId)->job->version, 4);
        QCOMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::processing);

        rig.imports().fail(started.jobId, QStringLiteral("文件无法解析"));
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::failed);
        QCOMPARE(*sessionOf(*coordinator, started.requestId)->message, QStringLiteral("文件无法解析"));
        QTRY_VERIFY(!rig.pending());

        // A running version 6 after the failed 5 (here from the acknowledgement) is not merged.
        QJsonObject running = rig.imports().job(started.jobId)->toJson();
        running.insert(QStringLiteral("version"), 6);
        running.insert(QStringLiteral("status"), QStringLiteral("running"));
        running.remove(QStringLiteral("error"));
        running.remove(QStringLiteral("finished_at"));
        rig.cloud().script("POST", kJobsPath + QStringLiteral("/{id}/acknowledge"), reply::ok(running));
        completed(coordinator->acknowledge(started.requestId));
        const auto session = *sessionOf(*coordinator, started.requestId);
        QCOMPARE(session.status, ResumeImportJobStatus::failed);
        QCOMPARE(session.job->version, 5);
        QVERIFY(session.acknowledged);
        coordinator->dismiss(started.requestId);
        QVERIFY(!sessionOf(*coordinator, started.requestId));
    }

    // A succeeded job whose resume cannot be read yet: read again after the job's poll interval
    // (each failure logged by its category only) until a read succeeds, then never again.
    void anUnreadableResumeIsReadAgain()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        const QString resumePath = QStringLiteral("/api/resumes/{id}");
        rig.cloud().script("GET", resumePath, reply::status(500, R"({"code":500,"msg":"down"})"));
        rig.cloud().script("GET", resumePath, reply::status(503, R"({"code":503,"msg":"busy"})"));
        LogCapture log;
        const auto failures = [&log] {
            QStringList lines;
            for (const LogLine &line : log.linesOf(QStringLiteral("vq.ResumeImportCoordinator"))) {
                if (line.message.startsWith(QLatin1String("Imported resume"))) {
                    lines.append(line.message);
                }
            }
            return lines;
        };
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(failures().size(), 1);
        QCOMPARE(rig.count("GET", resumePath), 1);
        QCOMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::loadingResult);
        rig.clock().advance(999ms);
        QVERIFY(postedEventsRan());
        QCOMPARE(rig.count("GET", resumePath), 1);
        rig.clock().advance(1ms);
        QTRY_COMPARE(failures().size(), 2);
        QCOMPARE(rig.count("GET", resumePath), 2);
        rig.clock().advance(1000ms);
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::completed);
        QCOMPARE(rig.count("GET", resumePath), 3);
        QCOMPARE(failures(), (QStringList{QStringLiteral("Imported resume is not readable yet; failure=api_http_500_business_0"),
                                          QStringLiteral("Imported resume is not readable yet; failure=api_http_503_business_0")}));
        QCOMPARE(rig.clock().activeTimerCount(), 0);
        rig.clock().advance(30s);
        QCOMPARE(rig.count("GET", resumePath), 3);
    }

    // Disposed while the upload target is on its way: its answer is dropped, and nothing of the
    // import (upload, record, job) follows.
    void disposeDropsTheAnswerOnItsWay()
    {
        ResumeImportRig rig;
        rig.imports().setHoldTargets(true);
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.count("POST", QStringLiteral("/api/resumes/import_uploads")), 1);
        QCOMPARE(rig.clock().activeTimerCount(), 1);
        coordinator->dispose();
        rig.imports().answerHeldTargets();
        // The target's bounded wait ends with its answer; nothing new is started after it.
        QTRY_COMPARE(rig.clock().activeTimerCount(), 0);
        QCOMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::preparing);
        QCOMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 0);
        QCOMPARE(rig.creates(), 0);
        QVERIFY(!rig.pending());
    }

    void succeededJobIsReadThenCompleted()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::completed);
        const auto session = *sessionOf(*coordinator, started.requestId);
        QCOMPARE(session.displayStatus(), ResumeImportJobStatus::succeeded);
        QCOMPARE(session.thread->id, QString::number(*session.job->resumeId));
        QCOMPARE(rig.count("GET", QStringLiteral("/api/resumes/{id}")), 1);
        QVERIFY(!coordinator->activeSession());
        // A terminal session not yet acknowledged stays; once acknowledged it can be dismissed.
        coordinator->dismiss(started.requestId);
        QVERIFY(sessionOf(*coordinator, started.requestId));
        completed(coordinator->acknowledge(started.requestId));
        QVERIFY(sessionOf(*coordinator, started.requestId)->acknowledged);
        QVERIFY(rig.imports().job(started.jobId)->acknowledged);
        coordinator->dismiss(started.requestId);
        QVERIFY(coordinator->sessions().isEmpty());
    }

    void signOutMidUploadForgetsTheImport()
    {
        ResumeImportRig rig;
        rig.imports().setHoldUploads(true);
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 1);
        QCOMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::uploading);
        completed(coordinator->onAuthenticationChanged(false));
        QVERIFY(coordinator->sessions().isEmpty());
        rig.imports().answerHeldUploads();
        QTest::qWait(100);
        QVERIFY(coordinator->sessions().isEmpty());
        QCOMPARE(rig.creates(), 0);
        QVERIFY(!rig.pending());
    }

    // The account resolves slowly for an import; meanwhile that account signs out and another signs
    // in and binds. The import's file, record and job never reach the other account, whose own
    // import then runs alone.
    void anImportOfASignedOutAccountStaysWithIt()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        auto profileLoad = std::make_shared<detail::SignalRace>();
        rig.scopes.holdNext(profileLoad);
        const QString first = coordinator->beginImport(rig.file(QStringLiteral("a-cv.pdf")));
        QCOMPARE(first, QStringLiteral("00000000-0000-4000-8000-000000000001"));
        completed(coordinator->onAuthenticationChanged(false));
        QVERIFY(coordinator->sessions().isEmpty());

        const QString otherUser = rig.users().addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        rig.api.signIn(rig.users().issueToken(otherUser));
        rig.scopes.scope = QStringLiteral("account:") + otherUser;
        completed(coordinator->onAuthenticationChanged(true));
        profileLoad->settle(true);
        // The held answer reaches the first import (it answers the scope bound now).
        QTRY_COMPARE(rig.scopes.answers, 2);

        const QString second = coordinator->beginImport(rig.file(QStringLiteral("b-cv.pdf")));
        QCOMPARE(second, QStringLiteral("00000000-0000-4000-8000-000000000002"));
        QTRY_VERIFY(hasJob(*coordinator, second));
        QCOMPARE(rig.count("POST", QStringLiteral("/api/resumes/import_uploads")), 1);
        QCOMPARE(rig.imports().uploads().size(), 1);
        QCOMPARE(rig.imports().uploads().begin().value().name, QStringLiteral("b-cv.pdf"));
        QCOMPARE(rig.creates(), 1);
        QCOMPARE(rig.cloud().requestsTo("POST", kJobsPath).constFirst().json()[QStringLiteral("request_id")].toString(), second);
        QCOMPARE(rig.imports().jobs().size(), 1);
        QCOMPARE(rig.imports().jobs().first().requestId, second);
        QCOMPARE(coordinator->sessions().size(), 1);
        QCOMPARE(rig.pending()->requestId, second);
    }

    // A dismissed import is not read again, even when its last read was still on its way.
    void dismissEndsTheReads()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        const QString resumePath = QStringLiteral("/api/resumes/{id}");
        rig.cloud().script("GET", resumePath, reply::hang());
        for (int i = 0; i < 40; ++i) {
            rig.cloud().script("GET", resumePath, reply::status(500, R"({"code":500,"msg":"down"})"));
        }
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(rig.count("GET", resumePath), 1);
        QCOMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::loadingResult);
        completed(coordinator->acknowledge(started.requestId));
        coordinator->dismiss(started.requestId);
        QVERIFY(coordinator->sessions().isEmpty());

        // The read on its way gives up after 10 s; nothing is left to read again.
        rig.clock().advance(10s);
        QVERIFY(postedEventsRan());
        QCOMPARE(rig.clock().activeTimerCount(), 0);
        rig.clock().advance(30s);
        QCOMPARE(rig.count("GET", resumePath), 1);
    }

    void failingImportsLogCategoriesOnly()
    {
        ResumeImportRig rig;
        rig.imports().setUploadStatus(403);
        LogCapture log;
        auto coordinator = rig.coordinator();
        const QString path = rig.file(QStringLiteral("张三-secret-name.pdf"));
        const QString requestId = coordinator->beginImport(path);
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        const auto lines = log.linesOf(QStringLiteral("vq.ResumeImportCoordinator"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().message, QStringLiteral("Resume upload failed; failure=unexpected"));
        QVERIFY(!log.mentions(QStringLiteral("secret-name")));
        QVERIFY(!log.mentions(QStringLiteral("upload-targets")));
        QVERIFY(!log.mentions(rig.token));
        QVERIFY(!log.mentions(QStringLiteral("sig-")));
    }

    void failureCategories_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("category");
        QTest::newRow("sse") << std::make_exception_ptr(SseResponseException(503, std::nullopt, QStringLiteral("body"))) << QStringLiteral("sse_http_503");
        QTest::newRow("api") << std::make_exception_ptr(ApiError(200, 413004, QStringLiteral("{\"msg\":\"x\"}"))) << QStringLiteral("api_http_200_business_413004");
        QTest::newRow("cancelled") << std::make_exception_ptr(ApiRequestCancelledException()) << QStringLiteral("cancelled");
        QTest::newRow("timeout") << std::make_exception_ptr(TimeoutException(QStringLiteral("t"))) << QStringLiteral("timeout");
        QTest::newRow("network") << std::make_exception_ptr(NetworkException(QNetworkReply::ConnectionRefusedError, QStringLiteral("x")))
                                 << QStringLiteral("network");
        QTest::newRow("upload transport") << std::make_exception_ptr(ResumeImportUploadException(QStringLiteral("transport_failed")))
                                          << QStringLiteral("network");
        QTest::newRow("format") << std::make_exception_ptr(FormatException(QStringLiteral("bad"))) << QStringLiteral("malformed_data");
        QTest::newRow("type") << std::make_exception_ptr(TypeError(QStringLiteral("bad"))) << QStringLiteral("malformed_data");
        QTest::newRow("other") << std::make_exception_ptr(std::runtime_error("x")) << QStringLiteral("unexpected");
    }
    void failureCategories()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, category);
        QCOMPARE(resumeImportSafeFailureCategory(failure), category);
    }

    void sessionsSortNewestJobFirst()
    {
        ResumeImportRig rig;
        const qint64 older = rig.imports().addJob(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001"), rig.userId);
        const qint64 newer = rig.imports().addJob(QStringLiteral("aaaaaaaa-0000-4000-8000-000000000002"), rig.userId);
        rig.imports().fail(older, QStringLiteral("x"));
        rig.imports().fail(newer, QStringLiteral("y"));
        rig.imports().job(older)->updatedAt = 100;
        auto coordinator = rig.coordinator();
        completed(coordinator->onAuthenticationChanged(true));
        const QString fresh = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        const auto sessions = coordinator->sessions();
        QCOMPARE(sessions.size(), 3);
        QCOMPARE(sessions[0].job->jobId, newer);
        QCOMPARE(sessions[1].job->jobId, older);
        QCOMPARE(sessions[2].requestId, fresh);
        QCOMPARE(sessions[2].displayStatus(), ResumeImportJobStatus::running);
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportCoordinator)
#include "tst_resume_import_coordinator.moc"
