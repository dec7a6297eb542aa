#include "home_relay_card.h"

#include "pc_relay/view_models/pc_relay_view_model.h"

#include "utils/clock.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vq {

HomeRelayCard::HomeRelayCard(PcRelayViewModel &viewModel, std::function<QCoro::Task<bool>()> beforeStart, QObject *parent)
    : QObject(parent)
    , m_viewModel(&viewModel)
    , m_beforeStart(std::move(beforeStart))
    , m_meterTimer(viewModel.clock().createTimer())
    , m_copiedTimer(viewModel.clock().createTimer())
{
    m_copiedTimer->setSingleShot(true);
    connect(m_meterTimer.get(), &AppTimer::timeout, this, &HomeRelayCard::meterTick);
    connect(m_copiedTimer.get(), &AppTimer::timeout, this, [this] {
        m_copied = false;
        Q_EMIT copiedChanged();
    });
}

HomeRelayCard::~HomeRelayCard()
{
    markGone(this);
}

bool HomeRelayCard::metersRunning() const
{
    return m_meterTimer->isActive();
}

void HomeRelayCard::setMetersRunning(bool running)
{
    if (running == metersRunning()) {
        return;
    }
    if (running) {
        m_meterTimer->start(meterInterval);
    } else {
        m_meterTimer->stop();
    }
    Q_EMIT metersRunningChanged();
}

QCoro::Task<void> HomeRelayCard::start()
{
    if (m_starting || !m_viewModel) {
        co_return;
    }
    m_starting = true;
    Q_EMIT startingChanged();
    std::exception_ptr failure;
    try {
        bool go = true;
        if (m_beforeStart) {
            go = co_await guarded(this, m_beforeStart());
        }
        if (go && m_viewModel) {
            co_await guarded(this, m_viewModel->start());
        }
    } catch (const OwnerGone &) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    m_starting = false;
    Q_EMIT startingChanged();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void HomeRelayCard::startRelay()
{
    startDetached(start(), "home relay start");
}

void HomeRelayCard::copyAddress()
{
    if (!m_viewModel || !m_viewModel->hasEndpoint()) {
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(m_viewModel->address());
    }
    m_copiedTimer->stop();
    m_copiedTimer->start(copiedFor);
    if (!m_copied) {
        m_copied = true;
        Q_EMIT copiedChanged();
    }
}

void HomeRelayCard::refreshNetworkIfIdle()
{
    if (m_viewModel && (m_viewModel->state() == PcRelayViewModel::ViewState::Idle
                        || m_viewModel->state() == PcRelayViewModel::ViewState::Failed)) {
        m_viewModel->refreshNetwork();
    }
}

} // namespace vq
