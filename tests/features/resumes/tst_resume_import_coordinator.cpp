// The resume-import coordinator against the fake cloud and the fake clock: the upload, the
// crash-safe creation behind the pending record, recovery, the job's event stream with its live
// preview, the merge of job versions, sign-out and what failing imports write to the log.

#include "resume_import_rig.h"
#include "suite_main.h"

#include "copilot_gate.h"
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

// Each line of the coordinator's log that starts with `start`.
QStringList coordinatorLines(const LogCapture &log, const QString &start)
{
    QStringList lines;
    for (const LogLine &line : log.linesOf(QStringLiteral("vq.ResumeImportCoordinator"))) {
        if (line.message.startsWith(start)) {
            lines.append(line.message);
        }
    }
    return lines;
}

// The rig's pending store, whose writes fail.
class UnwritablePendingStore final : public ResumeImportPendingStore
{
public:
    explicit UnwritablePendingStore(ResumeImportPendingStore &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<std::optional<ResumeImportPendingRecord>>> read(QString accountScope) override
    {
        return m_inner.read(std::move(accountScope));
    }
    QCoro::Task<Result<void>> write(ResumeImportPendingRecord record) override
    {
        Q_UNUSED(record);
        ++writes;
        co_return Result<void>::error(std::runtime_error("the preferences cannot be written"));
    }
    QCoro::Task<Result<void>> clear(QString accountScope) override { return m_inner.clear(std::move(accountScope)); }

    int writes = 0;

private:
    ResumeImportPendingStore &m_inner;
};

// The rig's import endpoints, counting the upload targets, creations, job reads and stream openings
// the moment they are asked for. With `disorderedProgress`, progress is told out of order before the real upload (six tenths
// of the document, then three tenths, then a report without a total), which then waits for `held`.
class WatchedImports final : public ResumeImportRepository
{
public:
    explicit WatchedImports(ResumeImportRepository &inner)
        : m_inner(inner)
    {
    }

    QCoro::Task<Result<ResumeImportUploadTarget>> createUploadTarget(ResumeImportUploadFile file) override
    {
        ++targets;
        return m_inner.createUploadTarget(std::move(file));
    }
    QCoro::Task<Result<void>> uploadToTarget(ResumeImportUploadTarget target, ResumeImportUploadFile file, Progress onProgress,
                                             QPointer<ResumeImportUploadCancellation> cancellation) override
    {
        if (disorderedProgress) {
            onProgress(600, 1000);
            onProgress(300, 1000);
            onProgress(5, 0);
            co_await held.pass();
        }
        co_return co_await m_inner.uploadToTarget(std::move(target), std::move(file), std::move(onProgress), cancellation);
    }
    QCoro::Task<Result<ResumeImportJobCreate>> createJob(QString requestId, QString uploadRef, ResumeImportPaymentPolicy paymentPolicy,
                                                         std::optional<qint64> expectedPointPrice) override
    {
        ++creations;
        return m_inner.createJob(std::move(requestId), std::move(uploadRef), paymentPolicy, expectedPointPrice);
    }
    QCoro::Task<Result<ResumeImportJob>> getJob(qint64 jobId) override
    {
        ++jobReads;
        return m_inner.getJob(jobId);
    }
    QCoro::Task<Result<ResumeImportJob>> getJobByRequest(QString requestId) override { return m_inner.getJobByRequest(std::move(requestId)); }
    QCoro::Task<Result<ResumeImportJob>> acknowledgeJob(qint64 jobId) override { return m_inner.acknowledgeJob(jobId); }
    QCoro::Task<Result<ResumeImportJobList>> listRecoverableJobs(int limit) override { return m_inner.listRecoverableJobs(limit); }
    // Passes the stream through, counting its ends once the coordinator has been told of them.
    StreamResponse<ResumeImportStreamEvent> streamJobEvents(qint64 jobId, std::optional<QString> lastEventId) override
    {
        ++streamOpenings;
        StreamResponse<ResumeImportStreamEvent> inner = m_inner.streamJobEvents(jobId, std::move(lastEventId));
        auto [controller, stream] = StreamController<ResumeImportStreamEvent>::create();
        Stream<ResumeImportStreamEvent> source = inner.stream;
        controller.setOnListen([this, source, controller = controller] {
            source.listen(nullptr, {[controller](const ResumeImportStreamEvent &event) { controller.add(event); },
                                    [controller](const std::exception_ptr &error) { controller.addError(error); },
                                    [this, controller] {
                                        controller.close();
                                        ++streamEnds;
                                    }});
        });
        controller.setOnCancel([source] { source.cancel(); });
        return {stream, inner.cancel};
    }

    bool disorderedProgress = false;
    Gate held;
    int targets = 0;
    int creations = 0;
    int jobReads = 0;
    int streamOpenings = 0;
    int streamEnds = 0;

private:
    ResumeImportRepository &m_inner;
};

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

    // A lookup that fails (HTTP 500) tells nothing of the job: no creation follows it, the next
    // lookup comes 2 s later.
    void aFailedLookupWaitsTwoSeconds()
    {
        ResumeImportRig rig;
        rig.imports().setPollAfterMs(30'000);
        rig.cloud().script("POST", kJobsPath, reply::hang());
        rig.cloud().script("GET", kByRequestPath, reply::status(500, R"({"code":500,"msg":"down"})"));
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(rig.creates(), 1);
        rig.clock().advance(10'000ms);
        QTRY_COMPARE(rig.lookups(), 1);
        QTRY_VERIFY(rig.clock().hasTimerDueIn(2000ms));
        QCOMPARE(imports.creations, 1);
        rig.clock().advance(2000ms);
        // Nothing found (404) before the expiry: the same creation again.
        QTRY_VERIFY(hasJob(*coordinator, requestId));
        QCOMPARE(rig.lookups(), 2);
        QCOMPARE(imports.creations, 2);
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
        // Given up: no further lookup is armed.
        QCOMPARE(rig.lookups(), 1);
        QCOMPARE(rig.clock().activeTimerCount(), 0);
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
        // The list of recoverable jobs is down too: nothing else brings the job back.
        rig.cloud().script("GET", kJobsPath, reply::status(500, R"({"code":500,"msg":"down"})"));
        LogCapture log;
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
        const auto activation = launch(coordinator->onAuthenticationChanged(true));
        QTRY_COMPARE(rig.count("GET", jobPath), 1);
        QCOMPARE(sessionOf(*coordinator, record.requestId)->phase, ResumeImportClientPhase::queued);
        QTRY_VERIFY(activation->done);
        for (int attempt = 2; attempt <= 4; ++attempt) {
            // The last read's failure handled (its 10 s bound is gone) and the next poll armed: a
            // job event of the stream also arms a poll, which finds that read still under way.
            QTRY_VERIFY(rig.clock().activeTimerCount() == 1 && rig.clock().hasTimerDueWithin(2000ms));
            QCOMPARE(coordinatorLines(log, QStringLiteral("Resume import poll failed")).size(), attempt - 1);
            rig.clock().advance(1999ms);
            QCOMPARE(imports.jobReads, attempt - 1);
            rig.clock().advance(1ms);
            QCOMPARE(imports.jobReads, attempt);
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
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
        const Started started = startImport(rig, *coordinator);
        const QList<int> delays{750, 1500, 3000, 6000, 8000};
        for (int death = 0; death < 5; ++death) {
            rig.imports().endStreams(started.jobId);
            QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
            // The end seen: the reopening is armed, and a millisecond short of it still waits.
            QTRY_VERIFY(rig.clock().hasTimerDueIn(std::chrono::milliseconds(delays[death])));
            QCOMPARE(imports.streamEnds, death + 1);
            rig.clock().advance(std::chrono::milliseconds(delays[death] - 1));
            QVERIFY(rig.clock().hasTimerDueIn(1ms));
            QCOMPARE(imports.streamOpenings, death + 1);
            QCOMPARE(rig.streamsOpened(), death + 1);
            rig.clock().advance(1ms);
            QCOMPARE(imports.streamOpenings, death + 2);
            QTRY_COMPARE(rig.streamsOpened(), death + 2);
            QTRY_VERIFY(!rig.imports().openStreams(started.jobId).isEmpty());
        }
        // The sixth quick death, once the coordinator has seen it: no reopening is armed, and none
        // comes however long polling goes on alone.
        rig.imports().endStreams(started.jobId);
        QTRY_COMPARE(imports.streamEnds, 6);
        QVERIFY(!rig.clock().hasTimerDueIn(8000ms));
        rig.clock().advance(20000ms);
        QCOMPARE(imports.streamOpenings, 6);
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

    // One read of the imported resume at a time: the job, seen again while its read is on its way
    // (the list of recoverable jobs brings it back), starts no second read.
    void theResumeIsReadOnceAtATime()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        const QString resumePath = QStringLiteral("/api/resumes/{id}");
        rig.cloud().script("GET", resumePath, reply::hang());
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(rig.count("GET", resumePath), 1);
        QCOMPARE(rig.resumeReads, 1);
        completed(coordinator->recover());
        QCOMPARE(rig.count("GET", kJobsPath), 2);
        QCOMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::loadingResult);
        QCOMPARE(rig.resumeReads, 1);
    }

    // An acknowledgement the server refuses leaves the import unacknowledged; a later one is sent
    // again and marks it.
    void aRefusedAcknowledgementCanBeSentAgain()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::completed);
        const QString acknowledgePath = kJobsPath + QStringLiteral("/{id}/acknowledge");
        rig.cloud().script("POST", acknowledgePath, reply::status(500, R"({"code":500,"msg":"down"})"));
        completed(coordinator->acknowledge(started.requestId));
        QCOMPARE(rig.count("POST", acknowledgePath), 1);
        QVERIFY(!sessionOf(*coordinator, started.requestId)->acknowledged);
        QVERIFY(!rig.imports().job(started.jobId)->acknowledged);

        completed(coordinator->acknowledge(started.requestId));
        QCOMPARE(rig.count("POST", acknowledgePath), 2);
        QVERIFY(sessionOf(*coordinator, started.requestId)->acknowledged);
        QVERIFY(rig.imports().job(started.jobId)->acknowledged);
    }

    // A second acknowledgement while the first is on its way sends nothing; the first marks it.
    void oneAcknowledgementAtATime()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        rig.imports().succeed(started.jobId);
        QTRY_COMPARE(sessionOf(*coordinator, started.requestId)->phase, ResumeImportClientPhase::completed);
        const QString acknowledgePath = kJobsPath + QStringLiteral("/{id}/acknowledge");
        rig.cloud().script("POST", acknowledgePath, reply::hang());
        auto first = launch(coordinator->acknowledge(started.requestId));
        QTRY_COMPARE(rig.cloud().unanswered().size(), 1);
        completed(coordinator->acknowledge(started.requestId));
        QCOMPARE(rig.count("POST", acknowledgePath), 1);
        rig.imports().job(started.jobId)->acknowledged = true;
        rig.cloud().unanswered().constFirst()->respondOk(rig.imports().job(started.jobId)->toJson());
        QTRY_VERIFY(first->done);
        QVERIFY(sessionOf(*coordinator, started.requestId)->acknowledged);
        QCOMPARE(rig.count("POST", acknowledgePath), 1);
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

    // Signing out closes the event stream of the job followed.
    void signOutClosesTheJobsStream()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        QCOMPARE(rig.imports().openStreams(started.jobId).size(), 1);
        completed(coordinator->onAuthenticationChanged(false));
        QTRY_VERIFY(rig.imports().openStreams(started.jobId).isEmpty());
        QCOMPARE(rig.streamsOpened(), 1);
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
        // The upload's end also ends its time limit: nothing is left waiting.
        QTRY_COMPARE(rig.clock().activeTimerCount(), 0);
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
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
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
        // The held answer reaches the first import (it answers the scope bound now), which asks for
        // nothing under the account bound now.
        QTRY_COMPARE(rig.scopes.answers, 2);
        QVERIFY(postedEventsRan());
        QCOMPARE(imports.targets, 0);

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

    // The pending record cannot be written: the import fails and no creation is sent without it.
    void anUnwritableRecordStopsTheCreation()
    {
        ResumeImportRig rig;
        UnwritablePendingStore store(rig.pendingStore);
        LogCapture log;
        auto coordinator = rig.coordinator(&store);
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        const auto session = *sessionOf(*coordinator, requestId);
        QCOMPARE(*session.message, QStringLiteral("无法安全保存导入状态，请重试"));
        QCOMPARE(session.status, ResumeImportJobStatus::failed);
        QCOMPARE(store.writes, 1);
        QCOMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 1);
        QCOMPARE(rig.creates(), 0);
        QCOMPARE(rig.lookups(), 0);
        QCOMPARE(coordinatorLines(log, QString()),
                 QStringList{QStringLiteral("Refusing unsafe resume import create; failure=unexpected")});
        QVERIFY(!coordinator->activeSession());
    }

    // An import that cannot start: no signed-in account to bind it to, or another import that the
    // account's recovery brought back. Nothing is sent for it.
    void anImportThatCannotStart_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("message");
        QTest::newRow("no account") << "no account" << QStringLiteral("无法确认当前登录账号");
        QTest::newRow("empty account") << "empty account" << QStringLiteral("无法确认当前登录账号");
        QTest::newRow("an import brought back") << "recovered" << QStringLiteral("已有简历正在导入");
    }
    void anImportThatCannotStart()
    {
        QFETCH(QString, cause);
        QFETCH(QString, message);
        ResumeImportRig rig;
        const QString recovered = QStringLiteral("6f1c2a34-8d7e-4b1a-9c55-0e2f3a4b5c6d");
        if (cause == QLatin1String("recovered")) {
            const qint64 jobId = rig.imports().addJob(recovered, rig.userId);
            ResumeImportPendingRecord record;
            record.accountScope = rig.scope();
            record.requestId = recovered;
            record.uploadRef = QStringLiteral("resume-upload-old");
            record.createdAt = rig.clock().nowMs();
            record.expiresAt = rig.clock().nowMs() + 900'000;
            QVERIFY(completed(rig.pendingStore.write(record.accepted(jobId))).isOk());
        } else {
            rig.scopes.scope = cause == QLatin1String("no account") ? std::nullopt : std::optional(QString());
        }
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        QCOMPARE(*sessionOf(*coordinator, requestId)->message, message);
        QCOMPARE(sessionOf(*coordinator, requestId)->status, ResumeImportJobStatus::failed);
        QCOMPARE(rig.count("POST", QStringLiteral("/api/resumes/import_uploads")), 0);
        QCOMPARE(rig.creates(), 0);
        if (cause == QLatin1String("recovered")) {
            QCOMPARE(coordinator->activeSession()->requestId, recovered);
            QCOMPARE(rig.pending()->requestId, recovered);
        }
    }

    // The upload may take 90 s plus 1 ms per 20 bytes of the document; past that it fails.
    void theUploadHasATimeLimit()
    {
        ResumeImportRig rig;
        rig.imports().setHoldUploads(true);
        LogCapture log;
        auto coordinator = rig.coordinator();
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf"), 2000));
        QTRY_COMPARE(rig.count("PUT", QString::fromLatin1(FakeResumeImportCloud::uploadPath)), 1);
        QCOMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::uploading);
        rig.clock().advance(90'099ms);
        QVERIFY(postedEventsRan());
        QCOMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::uploading);
        QCOMPARE(rig.imports().connectedHeldUploads(), 1);
        rig.clock().advance(1ms);
        QTRY_COMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::failed);
        // The upload was given up: its connection is closed.
        QTRY_COMPARE(rig.imports().connectedHeldUploads(), 0);
        QCOMPARE(*sessionOf(*coordinator, requestId)->message, QStringLiteral("简历上传失败，请重试"));
        QCOMPARE(coordinatorLines(log, QString()), QStringList{QStringLiteral("Resume upload failed; failure=timeout")});
        rig.imports().answerHeldUploads();
        QTRY_COMPARE(rig.clock().activeTimerCount(), 0);
        QCOMPARE(rig.creates(), 0);
        QVERIFY(!rig.pending());
    }

    // Upload progress only moves forward: a smaller report, or one without a total, changes nothing.
    void uploadProgressNeverMovesBack()
    {
        ResumeImportRig rig;
        WatchedImports imports(rig.repository);
        imports.disorderedProgress = true;
        imports.held.close();
        auto coordinator = rig.coordinator(nullptr, &imports);
        QList<double> progress;
        connect(coordinator.get(), &ResumeImportCoordinator::changed, this, [&] {
            for (const auto &session : coordinator->sessions()) {
                if (progress.isEmpty() || progress.last() != session.uploadProgress) {
                    progress.append(session.uploadProgress);
                }
            }
        });
        const QString requestId = coordinator->beginImport(rig.file(QStringLiteral("cv.pdf")));
        QTRY_COMPARE(imports.held.waiting, 1);
        QCOMPARE(sessionOf(*coordinator, requestId)->phase, ResumeImportClientPhase::uploading);
        QCOMPARE(sessionOf(*coordinator, requestId)->uploadProgress, 0.6);
        imports.held.open();
        QTRY_VERIFY(hasJob(*coordinator, requestId));
        QCOMPARE(progress, (QList<double>{0.0, 0.6, 1.0}));
        imports.held.release();
    }

    // Another account signs in without a sign-out between: the imports of the account before go,
    // and the new account's import runs alone.
    void anAccountSwitchForgetsTheImportsBefore()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        const Started started = startImport(rig, *coordinator);
        QCOMPARE(coordinator->activeSession()->requestId, started.requestId);

        const QString otherUser = rig.users().addAccount(QStringLiteral("+8613900000002"), QStringLiteral("pw-2"));
        rig.api.signIn(rig.users().issueToken(otherUser));
        rig.scopes.scope = QStringLiteral("account:") + otherUser;
        completed(coordinator->onForeground());
        QVERIFY(coordinator->sessions().isEmpty());
        QVERIFY(!coordinator->activeSession());

        const QString next = coordinator->beginImport(rig.file(QStringLiteral("b-cv.pdf")));
        QVERIFY(next != started.requestId);
        QTRY_VERIFY(hasJob(*coordinator, next));
        QCOMPARE(coordinator->sessions().size(), 1);
        QCOMPARE(rig.pending()->requestId, next);
    }

    // Between polls the coordinator waits what the job asks, held to 500 ms … 30 s.
    void thePollIntervalIsClamped_data()
    {
        QTest::addColumn<qint64>("pollAfter");
        QTest::addColumn<int>("waited");
        QTest::newRow("100 ms") << qint64(100) << 500;
        QTest::newRow("1,500 ms") << qint64(1500) << 1500;
        QTest::newRow("120,000 ms") << qint64(120'000) << 30'000;
    }
    void thePollIntervalIsClamped()
    {
        QFETCH(qint64, pollAfter);
        QFETCH(int, waited);
        ResumeImportRig rig;
        rig.imports().setPollAfterMs(pollAfter);
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
        const Started started = startImport(rig, *coordinator);
        const QString jobPath = kJobsPath + QStringLiteral("/{id}");
        rig.clock().advance(std::chrono::milliseconds(waited - 1));
        QCOMPARE(imports.jobReads, 0);
        rig.clock().advance(1ms);
        QCOMPARE(imports.jobReads, 1);
        QTRY_COMPARE(rig.count("GET", jobPath), 1);
        QCOMPARE(rig.cloud().requestsTo("GET", jobPath).constFirst().path, kJobsPath + u'/' + QString::number(started.jobId));
    }

    // A refused event stream is opened again (after 750 ms) or given up, by the refusal's status.
    void aRefusedStreamIsReopenedByItsStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reopened");
        QTest::newRow("200 without events") << 200 << false;
        QTest::newRow("400") << 400 << false;
        QTest::newRow("403") << 403 << false;
        QTest::newRow("404") << 404 << false;
        QTest::newRow("408") << 408 << true;
        QTest::newRow("425") << 425 << true;
        QTest::newRow("429") << 429 << true;
        QTest::newRow("499") << 499 << false;
        QTest::newRow("500") << 500 << true;
        QTest::newRow("501") << 501 << false;
        QTest::newRow("503") << 503 << true;
    }
    void aRefusedStreamIsReopenedByItsStatus()
    {
        QFETCH(int, status);
        QFETCH(bool, reopened);
        ResumeImportRig rig;
        rig.imports().setStreamStatus(status);
        rig.imports().setPollAfterMs(30'000);
        LogCapture log;
        WatchedImports imports(rig.repository);
        auto coordinator = rig.coordinator(nullptr, &imports);
        const Started started = startImport(rig, *coordinator, false);
        QVERIFY(started.jobId != 0);
        QTRY_COMPARE(coordinatorLines(log, QStringLiteral("Resume import event stream unavailable")).size(), 1);
        // The poll, and the reopening when there is one.
        QCOMPARE(rig.clock().activeTimerCount(), reopened ? 2 : 1);
        rig.clock().advance(749ms);
        QCOMPARE(imports.streamOpenings, 1);
        rig.clock().advance(1ms);
        QCOMPARE(imports.streamOpenings, reopened ? 2 : 1);
        if (reopened) {
            QTRY_COMPARE(rig.streamsOpened(), 2);
        }
    }

    // Recovery runs once however many ask for it at a time; once over, it can run again.
    void concurrentRecoveriesShareOneRun()
    {
        ResumeImportRig rig;
        auto coordinator = rig.coordinator();
        completed(coordinator->onAuthenticationChanged(true));
        QCOMPARE(rig.count("GET", kJobsPath), 1);
        auto first = launch(coordinator->recover());
        auto second = launch(coordinator->recover());
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(rig.count("GET", kJobsPath), 2);
        completed(coordinator->recover());
        QCOMPARE(rig.count("GET", kJobsPath), 3);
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
