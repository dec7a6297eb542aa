#include "copilot_test_rig.h"

#include "api/api_errors.h"
#include "platform/platform_exception.h"

namespace vq::test {

QCoro::Task<bool> RecordingCopilotAnalytics::track(QString eventName, AnalyticsProperties properties)
{
    events.append(Event { eventName, properties });
    co_return true;
}

QCoro::Task<Result<ListThreads>> FakeInterviewRepository::listResumes(int page)
{
    resumePages.append(page);
    co_await resumesGate.pass();
    co_return resumes(page);
}

QCoro::Task<Result<Thread>> FakeInterviewRepository::getResume(QString id)
{
    resumeFetches.append(id);
    co_return resume ? resume(id) : Result<Thread>::ok(Thread { id, {}, {}, {}, {} });
}

QCoro::Task<Result<InterviewLanguageCatalogLoad>> FakeInterviewRepository::getInterviewLanguages(
    QString locale, std::optional<QString> edgeNodeId)
{
    languageLocales.append(locale);
    languageCalls.append(edgeNodeId);
    if (!languageCallGates.isEmpty()) {
        Gate *gate = languageCallGates.takeFirst();
        Result<InterviewLanguageCatalogLoad> reply = languages(edgeNodeId);
        co_await gate->pass();
        co_return reply;
    }
    co_await languagesGate.pass();
    co_return languages(edgeNodeId);
}

QCoro::Task<Result<InterviewModelTierCatalog>> FakeInterviewRepository::getInterviewModelTiers()
{
    co_return modelTiers();
}

QCoro::Task<Result<QList<InterviewEdgeNode>>> FakeInterviewRepository::listInterviewEdgeNodes()
{
    ++edgeNodeCalls;
    if (!edgeNodeCallGates.isEmpty()) {
        Gate *gate = edgeNodeCallGates.takeFirst();
        Result<QList<InterviewEdgeNode>> reply = edgeNodes();
        co_await gate->pass();
        co_return reply;
    }
    co_await edgeNodesGate.pass();
    co_return edgeNodes();
}

QCoro::Task<Result<QList<InterviewHotword>>> FakeInterviewRepository::listInterviewHotwords()
{
    co_return hotwords();
}

QCoro::Task<Result<QList<InterviewHotword>>> FakeInterviewRepository::replaceInterviewHotwords(QStringList texts)
{
    if (failHotwordSaves) {
        co_return Result<QList<InterviewHotword>>::error(ApiError(500, 0, QStringLiteral("{\"code\":500}")));
    }
    replacedHotwords.append(texts);
    QList<InterviewHotword> out;
    for (const QString &text : texts) {
        out.append(InterviewHotword { text });
    }
    co_return Result<QList<InterviewHotword>>::ok(out);
}

QCoro::Task<Result<InterviewHotwordGeneration>> FakeInterviewRepository::generateInterviewHotwords(
    QString resumeId, std::optional<qint64> attemptId)
{
    generateCalls.append({ resumeId, attemptId });
    co_await generateGate.pass();
    if (failHotwordGeneration) {
        co_return Result<InterviewHotwordGeneration>::error(ApiError(500, 0, QStringLiteral("{\"code\":500}")));
    }
    co_return Result<InterviewHotwordGeneration>::ok(InterviewHotwordGeneration { { InterviewHotword { QStringLiteral("Qt") } } });
}

QCoro::Task<Result<qint64>> FakeInterviewRepository::getUserBalance()
{
    ++balanceCalls;
    co_await balanceGate.pass();
    co_return balance();
}

QCoro::Task<Result<qint64>> FakeInterviewRepository::getNumberOfQaPairsLimit()
{
    co_return qaPairsLimit ? qaPairsLimit() : unused<qint64>();
}

QCoro::Task<InterviewSessionStartOperationResult> FakeSessionCoordinator::startSessionOperation(InterviewSessionStartRequestRef request)
{
    starts.append(request);
    state = InterviewSessionLifecycleState::starting;
    co_await startGate.pass();
    InterviewSessionStartOperationResult result = startReply(*request);
    if (result.outcome == InterviewSessionStartOutcome::started) {
        state = InterviewSessionLifecycleState::running;
        connected = true;
    } else {
        state = InterviewSessionLifecycleState::idle;
    }
    co_return result;
}

QCoro::Task<void> FakeSessionCoordinator::close(bool flushRecording, const InterviewSessionTransport *, std::optional<int>)
{
    closes.append(flushRecording);
    const bool wasRunning = connected;
    state = InterviewSessionLifecycleState::idle;
    connected = false;
    if (endsSessionOnClose && wasRunning) {
        Q_EMIT onSessionEnded(true);
    }
    co_return;
}

QCoro::Task<void> FakeSessionCoordinator::dispose()
{
    ++disposes;
    co_return;
}

QCoro::Task<void> FakeCaptureSubscription::cancel()
{
    active = false;
    if (cancelGate) {
        co_await cancelGate->pass();
    }
}

QCoro::Task<DesktopAudioCapturePermissionStatus> FakeCaptureClient::checkPermissions()
{
    if (failCheck) {
        throw DesktopAudioCaptureException(QStringLiteral("host"), *failCheck);
    }
    co_return checked;
}

QCoro::Task<DesktopAudioCapturePermissionStatus> FakeCaptureClient::requestPermissions(DesktopAudioCaptureSources sources)
{
    requests.append(sources);
    co_return requested;
}

QCoro::Task<void> FakeCaptureClient::start(DesktopAudioCaptureSources sources)
{
    startsLog.append(sources);
    if (failStart) {
        throw DesktopAudioCaptureException(QStringLiteral("host"), *failStart);
    }
    co_return;
}

QCoro::Task<void> FakeCaptureClient::stop()
{
    ++stops;
    if (failStopWithCode) {
        throw PlatformException(*failStopWithCode, QStringLiteral("stop failed"));
    }
    co_return;
}

QCoro::Task<Result<UserProfileApiModel>> UnusedUserApi::getProfile()
{
    co_return Result<UserProfileApiModel>::error(unused());
}

QCoro::Task<Result<QString>> UnusedUserApi::redeemCode(QString)
{
    co_return Result<QString>::error(unused());
}

QCoro::Task<Result<void>> UnusedUserApi::sendFeedback(QString)
{
    co_return Result<void>::error(unused());
}

} // namespace vq::test
