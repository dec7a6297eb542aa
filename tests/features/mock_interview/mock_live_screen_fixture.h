#pragma once

#include "mock_live_screen_rig.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// The live mock-interview screen's state for Qt Quick tests and the preview tool: a rig made by
// setUp(), and the session socket's server side scripted from QML.
class MockLiveScreenFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::MockInterviewLiveScreenState *screenState READ screenState NOTIFY screenStateChanged)
    Q_PROPERTY(int closeRequests READ closeRequests)
    Q_PROPERTY(QStringList endReasons READ endReasons)
    Q_PROPERTY(QStringList engineCalls READ engineCalls)
    Q_PROPERTY(QString engineLease READ engineLease)
    // Times the session view's presenter was made.
    Q_PROPERTY(int presenterBuilds READ presenterBuilds)
    // The coordinator's phase by name ("none" before the interview starts).
    Q_PROPERTY(QString phase READ phase)

public:
    explicit MockLiveScreenFixture(QObject *parent = nullptr);
    ~MockLiveScreenFixture() override;

    // A new screen state; `permission` is what the engine's check answers ("granted", …).
    Q_INVOKABLE void setUp(const QString &permission = QStringLiteral("granted"), bool voiceProcessing = true, bool trial = false,
        const QVariant &storedChoice = {}, const QString &jobTitle = {});
    Q_INVOKABLE void tearDown();
    Q_INVOKABLE void setPermission(const QString &status);
    // Waits for the session socket (number `count`, from 1); false after 5 s.
    Q_INVOKABLE bool waitForPeer(int count = 1);
    Q_INVOKABLE void sendReady(const QVariant &suggestedAnswers = {}, qint64 minutesLeft = 0);
    Q_INVOKABLE void sendCaption(const QString &key, const QString &speaker, const QString &text, bool completed, const QString &responseId = {});
    // The interviewer's response: its audio (`ms` long) sent; true once the engine has queued all
    // of it.
    Q_INVOKABLE bool sendSegment(const QString &responseId, int ms = 300);
    Q_INVOKABLE void playQueuedAudio(int count = -1);
    // Interviewer audio of an odd number of bytes (not whole 16-bit samples).
    Q_INVOKABLE void sendOddAudioFrame();
    // Where the screenshot test writes its PNGs (VQ_MOCK_SCREENSHOTS); empty: no screenshots.
    Q_INVOKABLE QString screenshotDir() const;
    Q_INVOKABLE void sendSpeechStarted(const QString &captionKey = {});
    Q_INVOKABLE void sendInterruptedTranscript(const QString &responseId, const QString &status, const QString &text = {});
    Q_INVOKABLE void sendQuestionCard(const QString &responseId, const QString &question, const QString &answer,
        const QString &answerStatus = QStringLiteral("done"));
    Q_INVOKABLE void sendEnded();
    Q_INVOKABLE void sendError();
    Q_INVOKABLE void dropSocket();
    // The session's frames of one "type" so far.
    Q_INVOKABLE int messagesOfType(const QString &type) const;
    Q_INVOKABLE void advance(int ms);
    Q_INVOKABLE void emitInputLevel(double rms);
    // "closeRequested" / "quitRequested" from the host: the app's answer.
    Q_INVOKABLE bool windowRequest(const QString &method);
    Q_INVOKABLE QStringList windowCalls() const;
    [[nodiscard]] QString phase() const;
    // A mid-interview session for screenshots: questions, answers and transcript.
    Q_INVOKABLE void scriptMidInterview();
    // The language and the text scale of the engine that made the fixture.
    Q_INVOKABLE void applyDisplay(const QString &languageCode, double fontScale);

    [[nodiscard]] MockInterviewLiveScreenState *screenState() const { return m_rig ? m_rig->state() : nullptr; }
    [[nodiscard]] int closeRequests() const { return m_rig ? m_rig->closeRequests() : 0; }
    [[nodiscard]] QStringList endReasons() const { return m_rig ? m_rig->endReasons() : QStringList(); }
    [[nodiscard]] QStringList engineCalls() const { return m_rig ? m_rig->engineCalls() : QStringList(); }
    [[nodiscard]] QString engineLease() const { return m_rig ? m_rig->engineLease() : QString(); }
    [[nodiscard]] int presenterBuilds() const;

Q_SIGNALS:
    void screenStateChanged();

private:
    FakeMockSessionPeer *peer() const;
    std::unique_ptr<MockLiveScreenRig> m_rig;
};

} // namespace vq::test
