#pragma once

#include "interview_screen_rig.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vq::test {

// A live-interview screen state over a copilot view model with a scripted session: the test (or
// the preview tool) starts the session and feeds it questions, answers and transcript lines.
class InterviewScreenFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::InterviewScreenState *screenState READ screenState CONSTANT)
    Q_PROPERTY(int pops READ pops)

public:
    explicit InterviewScreenFixture(QObject *parent = nullptr);
    ~InterviewScreenFixture() override;

    [[nodiscard]] InterviewScreenState *screenState() const { return m_rig->state.get(); }
    [[nodiscard]] int pops() const { return m_rig->navigator.pops; }

    Q_INVOKABLE void startSession();
    // The connection ends (the session is over; the screen shows its start control again).
    Q_INVOKABLE void endSession();
    // One server update of message `id`; empty texts leave the message's texts as they are.
    Q_INVOKABLE void message(const QString &id, const QString &question, const QString &answer, const QString &sound,
                             const QString &microphone);
    // The session translates what it hears into English and shows the original and the
    // translation (before it starts).
    Q_INVOKABLE void showTranslations();
    // One server update of message `id` with the interviewer's line `sound` and its translation.
    Q_INVOKABLE void translatedLine(const QString &id, const QString &sound, const QString &translation);
    // The session hears the interviewer and the user on separate streams.
    Q_INVOKABLE void useTwoStreams();
    Q_INVOKABLE void setTranscriptionStatus(int status);
    Q_INVOKABLE void setAutoJump(bool enabled);
    // A mid-interview session: questions (the last with a long answer still streaming) and transcript.
    Q_INVOKABLE void scriptMidInterview(bool zh);
    // The error toasts the screen has shown, oldest first.
    Q_INVOKABLE QStringList errorToasts() const;
    // The info toasts the screen has shown, oldest first.
    Q_INVOKABLE QStringList infoToasts() const;
    // Whether the running session takes the typed questions it is sent (true at first).
    Q_INVOKABLE void setSendSucceeds(bool succeeds);
    // The typed questions the session was sent, oldest first.
    Q_INVOKABLE QStringList sentQuestions() const;
    // Session starts wait until released.
    Q_INVOKABLE void holdStart();
    Q_INVOKABLE void releaseStart();
    // The purchases opened from the screen, by their source, oldest first.
    Q_INVOKABLE QStringList paywallSources() const;

private:
    std::unique_ptr<InterviewScreenRig> m_rig;
};

} // namespace vq::test
