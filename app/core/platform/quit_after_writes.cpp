#include "quit_after_writes.h"

#include "api/user_writes.h"
#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/detached_task.h"
#include "utils/signal_wait.h"
#include "platform_exception.h"

#include <QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcQuitAfterWrites, "vq.QuitAfterWrites", QtInfoMsg)

namespace vq {

namespace {

QCoro::Task<void> nothingToSend()
{
    co_return;
}

// A call of the client's own to the host. The window channel may be gone by its answer (the
// program ends: the quit itself is followed by the window's end) or missing (a host without it):
// nothing is left to do then.
QCoro::Task<void> toTheHost(QCoro::Task<void> call, const char *what)
{
    try {
        // no object to guard: only the call, the task's own, is read after it
        co_await std::move(call);
    } catch (const PlatformException &e) {
        qCInfo(lcQuitAfterWrites).noquote() << what << "not answered:" << e.code();
    } catch (const MissingPluginException &) {
        qCInfo(lcQuitAfterWrites).noquote() << what << "not answered: the host has no window channel";
    }
}

// Completes once `quit` has settled: the host asked to quit, or the user stayed.
QCoro::Task<void> settledQuit(std::shared_ptr<OneShotCompletion> quit)
{
    if (!quit->isDone()) {
        // no object to guard: only the completion, shared with this task, is read after it
        co_await waitForSignalOrDestroyed(quit.get(), &OneShotCompletion::finished);
    }
}

} // namespace

QuitAfterWrites::QuitAfterWrites(std::unique_ptr<DesktopWindowClient> window, UserWrites &writes, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_window(std::move(window))
    , m_writes(writes)
    , m_saveTimer(clock.createTimer())
{
    m_saveTimer->setSingleShot(true);
    connect(m_saveTimer.get(), &AppTimer::timeout, this, [this] {
        if (m_phase == Phase::Saving) {
            setPhase(Phase::Overdue);
        }
    });
    // Read a turn later: a write that ends may be followed at once by the next one of the same
    // save (the resume's queue sends the newest edit after the one that was on its way).
    connect(&m_writes, &UserWrites::inFlightChanged, this, &QuitAfterWrites::writesChanged, Qt::QueuedConnection);
    connect(&m_writes, &UserWrites::ended, this, [this](bool succeeded) {
        if (!succeeded && m_waitingQuit) {
            m_saveTimer->stop();
            setPhase(Phase::Failed);
        }
    });
    m_window->setRequestHandler([this](DesktopWindowRequest request) { handleRequest(request); });
}

QuitAfterWrites::~QuitAfterWrites()
{
    m_window->setRequestHandler({});
    if (m_waitingQuit) {
        // Its callers end their wait: nothing more is asked of the host.
        std::exchange(m_waitingQuit, nullptr)->settle();
    }
}

QCoro::Task<void> QuitAfterWrites::hideWindow()
{
    return m_window->hideWindow();
}

QCoro::Task<void> QuitAfterWrites::quit()
{
    if (!m_waitingQuit && m_writes.inFlight() == 0) {
        return m_window->quit();
    }
    if (!m_waitingQuit) {
        m_waitingQuit = std::make_shared<OneShotCompletion>();
        setPhase(Phase::Saving);
        m_saveTimer->start(saveWait);
    }
    return settledQuit(m_waitingQuit);
}

QCoro::Task<void> QuitAfterWrites::setCloseGuard(bool enabled)
{
    m_screenGuard = enabled;
    return applyGuard();
}

void QuitAfterWrites::setRequestHandler(RequestHandler handler)
{
    *m_screenHandler = std::move(handler);
}

void QuitAfterWrites::keepWaiting()
{
    if (m_phase != Phase::Overdue) {
        return;
    }
    setPhase(Phase::Saving);
    m_saveTimer->start(saveWait);
}

void QuitAfterWrites::quitAnyway()
{
    if (m_waitingQuit) {
        finishQuit(true);
    }
}

void QuitAfterWrites::stay()
{
    if (m_waitingQuit) {
        finishQuit(false);
    }
}

void QuitAfterWrites::handleRequest(DesktopWindowRequest request)
{
    // A copy: the handler may replace itself.
    if (const RequestHandler screen = *m_screenHandler) {
        screen(request);
        return;
    }
    if (request == DesktopWindowRequest::close) {
        startDetached(toTheHost(m_window->hideWindow(), "hide to the tray"), "hide to the tray");
    } else {
        startDetached(toTheHost(quit(), "quit"), "quit");
    }
}

QCoro::Task<void> QuitAfterWrites::applyGuard()
{
    const bool wanted = m_screenGuard || m_writes.inFlight() > 0;
    if (wanted == m_sentGuard) {
        return nothingToSend();
    }
    m_sentGuard = wanted;
    return m_window->setCloseGuard(wanted);
}

void QuitAfterWrites::writesChanged()
{
    startDetached(toTheHost(applyGuard(), "close guard"), "close guard for the user's writes");
    if (m_waitingQuit && m_writes.inFlight() == 0 && (m_phase == Phase::Saving || m_phase == Phase::Overdue)) {
        finishQuit(true);
    }
}

void QuitAfterWrites::setPhase(Phase phase)
{
    if (m_phase != phase) {
        m_phase = phase;
        Q_EMIT phaseChanged();
    }
}

void QuitAfterWrites::finishQuit(bool quitting)
{
    m_saveTimer->stop();
    const std::shared_ptr<OneShotCompletion> waiting = std::exchange(m_waitingQuit, nullptr);
    setPhase(Phase::None);
    if (quitting) {
        startDetached(toTheHost(m_window->quit(), "quit"), "quit after the user's writes");
    }
    if (waiting) {
        waiting->settle();
    }
}

} // namespace vq
