#include "pc_relay_screen_state.h"

#include "qml/notifications/notification_manager.h"
#include "utils/clock.h"
#include "utils/detached_task.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vq {

PcRelayScreenState::PcRelayScreenState(std::unique_ptr<PcRelayViewModel> viewModel, NotificationManager *notifications,
                                       QObject *parent)
    : QObject(parent)
    , m_viewModel(std::move(viewModel))
    , m_notifications(notifications)
    , m_timer(m_viewModel->clock().createTimer())
{
    m_nowMs = m_viewModel->clock().nowMs();
    connect(m_timer.get(), &AppTimer::timeout, this, &PcRelayScreenState::tick);
    connect(m_viewModel.get(), &PcRelayViewModel::changed, this, &PcRelayScreenState::onViewModelChanged);
    m_viewModel->refreshNetwork();
    if (m_viewModel->isInterview()) {
        startDetached(m_viewModel->checkAudioPermissions(), "relay page audio permission check");
    } else {
        m_viewModel->checkScreenshots();
    }
}

PcRelayScreenState::~PcRelayScreenState()
{
    m_timer->stop();
    m_viewModel->dispose();
}

QString PcRelayScreenState::remainingLabel() const
{
    const std::optional<QDateTime> expiry =
        m_expiresAtMs < 0 ? std::nullopt : std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(qint64(m_expiresAtMs), Qt::UTC));
    return pairingRemainingLabel(expiry, QDateTime::fromMSecsSinceEpoch(m_nowMs, Qt::UTC));
}

bool PcRelayScreenState::pairingExpired() const
{
    return m_expiresAtMs >= 0 && m_nowMs >= qint64(m_expiresAtMs);
}

bool PcRelayScreenState::countdownRunning() const
{
    return m_timer->isActive();
}

void PcRelayScreenState::onViewModelChanged()
{
    const QString address = m_viewModel->pairingAddress();
    const double expiresAt = m_viewModel->expiresAtMs();
    if (address == m_pairingAddress && expiresAt == m_expiresAtMs) {
        return;
    }
    m_pairingAddress = address;
    m_expiresAtMs = expiresAt;
    m_fallbackOpen = false;
    restartCountdown();
}

void PcRelayScreenState::restartCountdown()
{
    m_timer->stop();
    m_nowMs = m_viewModel->clock().nowMs();
    if (!m_pairingAddress.isEmpty() && m_expiresAtMs >= 0 && !pairingExpired()) {
        m_timer->start(std::chrono::seconds(1));
    }
    Q_EMIT countdownChanged();
}

void PcRelayScreenState::tick()
{
    m_nowMs = m_viewModel->clock().nowMs();
    if (pairingExpired()) {
        m_fallbackOpen = false;
        m_timer->stop();
    }
    Q_EMIT countdownChanged();
}

void PcRelayScreenState::copy(const QString &text, const QString &confirmation)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
    }
    if (m_notifications) {
        m_notifications->showInfoToast(confirmation);
    }
}

void PcRelayScreenState::copyPairingAddress()
{
    copy(m_viewModel->pairingAddress(), QStringLiteral("已复制完整配对地址"));
}

void PcRelayScreenState::toggleFallback()
{
    m_fallbackOpen = !m_fallbackOpen;
    Q_EMIT countdownChanged();
}

} // namespace vq
