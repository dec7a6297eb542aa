#pragma once

// The live mock-interview screen's state over the real session coordinator on the fake cloud's
// session socket, the scripted engine behind the host's own channel handler and the host's end of
// the window channel, both on the in-process messenger; diagnostics go to the fake collector. The
// host's headers stay in the source file (they name a method "emit", which Qt makes a macro).

#include "mock_interview/screens/mock_interview_live_screen_state.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vq::test {

class FakeClock;
class FakeCloud;
class FakeMockSessionCloud;
class FakeMockSessionPeer;

class MockLiveScreenRig
{
public:
    struct Options {
        qint64 sessionId = 42;
        QString jobTitle;
        bool onboardingTrial = false;
        // Stored before the screen starts (none: nothing stored).
        std::optional<bool> storedChoice;
        // The stored choice is read only when releaseStoredChoice() is called.
        bool holdStoredChoice = false;
        // What the engine's checks answer.
        bool supported = true;
        bool voiceProcessing = true;
        QString permission = QStringLiteral("granted");
        std::optional<QString> permissionAfterRequest;
        // The session socket opens only once releaseSocket() is called, as one stuck in its
        // handshake opens late.
        bool holdSocket = false;
    };

    explicit MockLiveScreenRig(Options options);
    ~MockLiveScreenRig();

    [[nodiscard]] MockInterviewLiveScreenState *state() const;
    [[nodiscard]] FakeClock &clock() const;
    [[nodiscard]] FakeMockSessionCloud &cloud() const;
    // The whole fake cloud (holding requests).
    [[nodiscard]] FakeCloud &wholeCloud() const;
    // Another login takes the place of the one in place (a replacement token of the same account,
    // which the cloud accepts), without a sign-out.
    void replaceLogin(const QString &token);
    // How often the API client's 401 path asked for a sign-out.
    [[nodiscard]] int signOuts() const;
    // The session socket number `count` (from 1) once the client spoke on it; null after 5 s.
    [[nodiscard]] FakeMockSessionPeer *waitForPeer(int count = 1) const;
    // The engine's permission answer from now on ("granted", …), as when the user changes it in
    // the system settings.
    void setPermission(const QString &status);
    // One microphone level event of the engine's current run.
    void emitInputLevel(double rms);
    // Waits until the engine has all audio of `responseId`, its final marker included.
    bool waitForQueuedResponse(const QString &responseId);
    // Plays the next `count` chunks of queued interviewer audio (all when negative).
    void playQueuedAudio(int count = -1);
    // Every call the app sent to the host before this one has been answered, and what the answers
    // resumed has run (false when the engine client refuses the call).
    [[nodiscard]] bool hostCaughtUp() const;
    // The screen went away (the route was popped): the state is disposed and destroyed.
    void closeScreen();
    // The sockets the app asked to open so far, held ones included.
    [[nodiscard]] int socketsAsked() const;
    // Lets a held socket open.
    void releaseSocket();
    // The host's engine has a run going.
    [[nodiscard]] bool engineRunning() const;

    // The app's calls on the engine channel, each "method" or "method lease".
    [[nodiscard]] QStringList engineCalls() const;
    [[nodiscard]] QString engineLease() const;
    // The app's calls on the window channel, each "method" or "method argument".
    [[nodiscard]] QStringList windowCalls() const;
    // The host asks ("closeRequested" / "quitRequested"); the app's answer (true, false; none when
    // it did not answer within 5 s).
    [[nodiscard]] std::optional<bool> windowRequest(const QString &method) const;
    [[nodiscard]] QList<QJsonObject> analyticsEvents() const;
    [[nodiscard]] std::optional<bool> storedChoice() const;
    // Lets the held read of the stored choice complete and waits until the screen has it.
    void releaseStoredChoice();
    [[nodiscard]] int closeRequests() const;
    [[nodiscard]] QStringList endReasons() const;
    [[nodiscard]] int openedSettings() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vq::test
