#pragma once

#include "desktop_window_client.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>

namespace vq {

class AppTimer;
class Clock;
class OneShotCompletion;
class UserWrites;

// The application's desktop window client: the channel's client (`window`), through which the
// program ends only after the user's writes on their way to the cloud (UserWrites) are done, or
// once the user has chosen to drop them. Nothing the user saved is lost without a word:
// - While a write is in flight, the host's close guard is on (besides while a screen keeps it
//   on), so that the tray's exit, a signal or the desktop session's end asks the application
//   first (the host's window channel). A request that no screen handles ends as the host would
//   have ended it: a close hides the window, a quit quits.
// - `quit` with writes in flight shows `Saving` ("正在保存修改") and quits once none is left. When
//   one fails, or they take longer than `saveWait`, it asks (`Failed`, `Overdue`): the user waits
//   on, quits anyway, or stays. The user may also stay while it waits.
// A screen that handles the host's requests itself (a mock interview asks first whether to end
// it) sets its handler and the guard it needs here as on the channel's client; its quit waits the
// same way.
class QuitAfterWrites final : public QObject, public DesktopWindowClient
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's desktop window client")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    // Where a quit waiting for the user's writes is.
    enum class Phase {
        // No quit waits.
        None,
        // The writes are on their way; the program quits once they are done.
        Saving,
        // They took longer than saveWait: the user is asked to wait on or to quit anyway.
        Overdue,
        // One of them failed: the user is asked to stay or to quit anyway (what failed is lost).
        Failed,
    };
    Q_ENUM(Phase)

    // How long a quit waits for the writes before it asks.
    static constexpr std::chrono::milliseconds saveWait { 10'000 };

    QuitAfterWrites(std::unique_ptr<DesktopWindowClient> window, UserWrites &writes, Clock &clock, QObject *parent = nullptr);
    ~QuitAfterWrites() override;

    QCoro::Task<void> hideWindow() override;
    // Completes once the host has been asked to end the program, or at once when the user chose
    // to stay (the program runs on). A quit while one waits waits with it.
    QCoro::Task<void> quit() override;
    QCoro::Task<void> setCloseGuard(bool enabled) override;
    void setRequestHandler(RequestHandler handler) override;

    [[nodiscard]] Phase phase() const { return m_phase; }

    // The user's answers while a quit waits: wait on (Overdue), quit now whatever is still on its
    // way or failed, or stay (the quit is given up; the writes go on).
    Q_INVOKABLE void keepWaiting();
    Q_INVOKABLE void quitAnyway();
    Q_INVOKABLE void stay();

Q_SIGNALS:
    void phaseChanged();

private:
    void handleRequest(DesktopWindowRequest request);
    // The guard the host should keep: on for a screen that asks for it or for a write in flight.
    QCoro::Task<void> applyGuard();
    void writesChanged();
    void setPhase(Phase phase);
    // Ends the waiting quit: with the host asked to quit, or not.
    void finishQuit(bool quitting);

    std::unique_ptr<DesktopWindowClient> m_window;
    UserWrites &m_writes;
    std::unique_ptr<AppTimer> m_saveTimer;
    std::shared_ptr<RequestHandler> m_screenHandler = std::make_shared<RequestHandler>();
    bool m_screenGuard = false;
    bool m_sentGuard = false;
    Phase m_phase = Phase::None;
    // The quit waiting for the writes, shared with its callers; none while no quit waits.
    std::shared_ptr<OneShotCompletion> m_waitingQuit;
};

} // namespace vq
