#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

namespace vq::test {

class FakeCloud;
class FakeInterviewSessionPeer;

// How the answer to an asked question comes, beside the steady pace of every other.
struct ScriptedAnswerPlay {
    // After this many characters of the answer (the piece that reaches them sent), the service
    // stops sending, as one that stalls mid-answer; -1: it does not.
    int stallAfter = -1;
    // For so long, in real time whatever the pace; zero: until resume().
    std::chrono::milliseconds stall{0};
    // Sent as the question's new text when the stall ends, before the rest of the answer
    // (empty: none), as the service does when it recognised the question anew.
    QString replacedQuestion;
};

// The other side of one live-interview socket for devcloud, played at a human pace: it says the
// session is ready, and once audio arrives it runs a short interview (the interviewer's words as
// transcript, each question, then its suggested answer in small pieces). A typed question gets a
// streamed answer whether audio arrives or not. While the session lasts it takes points from the
// account at `pointsPerMinute`; at zero it ends the session as the cloud does (407002). `pace`
// scales every pause of the play (1: a human pace; 0: as fast as the event loop runs, for tests).
class ScriptedInterviewer : public QObject
{
    Q_OBJECT

public:
    struct Account {
        // The account's balance now.
        std::function<qint64()> points;
        // Adds (or with a negative value takes) points.
        std::function<void(qint64)> addPoints;
    };

    using AnswerPlay = ScriptedAnswerPlay;

    ScriptedInterviewer(FakeInterviewSessionPeer &peer, qint64 sessionId, Account account, int pointsPerMinute, double pace = 1.0);

    // The interviewer asks `question` (its words as the transcript, then the question recognised
    // and its suggested answer, played as `play` says), after what the play still holds.
    void ask(const QString &question, const AnswerPlay &play = {});
    // A stall held until now (AnswerPlay::stall zero) ends: the play goes on.
    void resume();
    // Whether the play stands in a stall.
    [[nodiscard]] bool stalled() const { return m_stalled; }

private:
    struct Step {
        int delayMs = 0;
        QString id;
        QString field;
        QString text;
        // A stall of the service: nothing sent; the next step comes after `stall` (zero: on resume()).
        bool stall = false;
        std::chrono::milliseconds stallFor{0};
    };

    void frameArrived();
    void startInterview();
    void queueQuestion(const QString &id, const QString &interviewerWords, const QString &question, const QString &answer,
                       const QString &userWords, const AnswerPlay &play = {});
    void queueText(const QString &id, const QString &field, const QString &text, int piece, int delayMs);
    void playNext();
    void chargeMinuteShare();

    [[nodiscard]] int paced(int delayMs) const;

    QPointer<FakeInterviewSessionPeer> m_peer;
    Account m_account;
    double m_pace;
    qsizetype m_framesSeen = 0;
    bool m_interviewStarted = false;
    int m_typedQuestions = 0;
    int m_askedQuestions = 0;
    bool m_stalled = false;
    QList<Step> m_steps;
    QTimer m_player;
    QTimer m_meter;
};

// Gives every live-interview socket `cloud` opens from now on (on the API origin or an edge node) a
// scripted interviewer that charges the account the socket belongs to (for an unknown token, the
// account signed in last), as devcloud runs it.
void playInterviewsScripted(FakeCloud &cloud, int pointsPerMinute, double pace = 1.0);

} // namespace vq::test
