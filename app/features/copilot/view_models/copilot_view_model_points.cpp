// The points monitor and the diagnostics payload of the copilot view model.
#include "copilot_view_model.h"

#include "copilot/copilot_logging.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

namespace vq {

int CopilotViewModel::interviewPointsPerMinuteForRegion(bool edgeNodeChosen) const
{
    return PointCosts::interviewRatePerMinute(edgeNodeChosen, m_settings.translateToCode.has_value());
}

int CopilotViewModel::currentInterviewPointsPerMinute() const
{
    return interviewPointsPerMinuteForRegion(m_settings.selectedEdgeNodeId.has_value());
}

void CopilotViewModel::startBalanceMonitor()
{
    stopBalanceMonitor();
    m_runway = InterviewBalanceRunway::forSession(m_settings.usesEdgeNode(), m_settings.translateToCode.has_value());
    ++m_runwayGeneration;
    m_monitorTimer = m_clock.createTimer();
    connect(m_monitorTimer.get(), &AppTimer::timeout, this, &CopilotViewModel::onBalanceMonitorTick);
    m_monitorTimer->start(balanceMonitorTick);
    refreshPointsBalanceInBackground();
}

void CopilotViewModel::stopBalanceMonitor()
{
    if (m_monitorTimer) {
        m_monitorTimer->stop();
        // The tick that stops the monitor runs inside the timer's own signal.
        m_monitorTimer.release()->deleteLater();
    }
    m_runway.reset();
    ++m_runwayGeneration;
    if (!m_disposed) {
        setLowBalanceWarning(std::nullopt);
    }
}

void CopilotViewModel::onBalanceMonitorTick()
{
    if (m_disposed || !m_runway || !isConnected()) {
        stopBalanceMonitor();
        return;
    }
    if (m_refreshesInFlight == 0) {
        bool due = !m_lastRefreshAt;
        if (!due) {
            const qint64 since = m_lastRefreshAt->msecsTo(m_clock.now());
            due = m_runway->deadline() ? since >= 60'000 : since >= 30'000;
        }
        if (due) {
            refreshPointsBalanceInBackground();
        }
    }
    checkLowBalance();
}

void CopilotViewModel::refreshPointsBalanceInBackground()
{
    // A timer-started read has nobody to report to: its failure is logged and the next due tick
    // tries again.
    GuardedPointer<CopilotViewModel> self(this);
    startDetached(
        [](GuardedPointer<CopilotViewModel> vm) -> QCoro::Task<void> {
            try {
                co_await guarded(vm.data(), vm->refreshPointsBalance());
            } catch (const std::exception &error) {
                qCInfo(lcCopilot) << "Balance refresh failed:" << error.what();
            }
        }(self),
        "copilot balance refresh");
}

QCoro::Task<void> CopilotViewModel::refreshPointsBalance()
{
    const QDateTime at = m_clock.now();
    const quint64 runway = m_runwayGeneration;
    m_lastRefreshAt = at;
    ++m_refreshesInFlight;
    Result<qint64> balance = Result<qint64>::ok(0);
    try {
        balance = co_await guarded(this, m_repository.getUserBalance());
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        --m_refreshesInFlight;
        throw;
    }
    --m_refreshesInFlight;
    if (m_disposed || balance.isError()) {
        co_return;
    }
    if (m_runway && runway == m_runwayGeneration) {
        m_runway->recordBalance(balance.value(), at);
        checkLowBalance();
    }
    if (m_pointsBalance != balance.value()) {
        m_pointsBalance = balance.value();
        notify();
    }
}

void CopilotViewModel::checkLowBalance()
{
    if (m_disposed || !m_runway || !isConnected()) {
        return;
    }
    if (const auto warning = m_runway->due(m_clock.now())) {
        setLowBalanceWarning(*warning);
    }
}

OrderedJsonObject CopilotViewModel::buildDiagnosticsPayload(const InterviewSessionDiagnosticsSnapshot &snapshot) const
{
    CopilotDiagnosticsContext context;
    context.now = m_clock.now();
    context.isRecording = m_isRecording;
    if (m_usesNativeAudioCapture) {
        context.desktopCaptureMode = m_captureMode;
    }
    context.microphonePermissionGranted = m_microphonePermissionGranted;
    return buildCopilotDiagnosticsPayload(snapshot, context);
}

} // namespace vq
