// The local cloud's scripted interviewer against the real session coordinator: what a person trying
// the app by hand sees must be what the app understands.

#include "interview_session_rig.h"
#include "suite_main.h"

#include "fake_cloud_scripted_interviewer.h"

#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

// One account's balance as the interviewer charges it.
struct Balance {
    qint64 points = 0;
    ScriptedInterviewer::Account account()
    {
        return { [this] { return points; }, [this](qint64 delta) { points += delta; } };
    }
};

// Every message update the coordinator delivered for `id`, in order.
QList<InterviewCopilotMessage> updatesOf(const QSignalSpy &messages, const QString &id)
{
    QList<InterviewCopilotMessage> out;
    for (const QList<QVariant> &arguments : messages) {
        const auto message = arguments.first().value<InterviewCopilotMessage>();
        if (message.id == id) {
            out.append(message);
        }
    }
    return out;
}

// The texts one field took over the updates, in order, leaving out updates without it.
QStringList textsOf(const QList<InterviewCopilotMessage> &updates, QString InterviewCopilotMessage::*field)
{
    QStringList out;
    for (const InterviewCopilotMessage &update : updates) {
        if (!(update.*field).isEmpty()) {
            out.append(update.*field);
        }
    }
    return out;
}

bool eachExtendsTheLast(const QStringList &texts)
{
    for (qsizetype i = 1; i < texts.size(); ++i) {
        if (!texts[i].startsWith(texts[i - 1]) || texts[i].size() <= texts[i - 1].size()) {
            return false;
        }
    }
    return true;
}

} // namespace

class TestScriptedInterviewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Nothing plays before audio arrives; then the interviewer's words, the question and the
    // answer of each scripted question arrive in that order, each text growing in place.
    void audioStartsTheInterview()
    {
        SessionRig rig;
        Balance balance { 100 };
        rig.cloud().setSessionOpenedHandler([&balance](FakeInterviewSessionPeer &peer, const QString &, qint64) {
            new ScriptedInterviewer(peer, 1, balance.account(), 0, 0.0);
        });
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome, InterviewSessionStartOutcome::started);
        // Ready, and the client's first lifecycle snapshot acknowledged; still no message.
        QTRY_VERIFY(rig.peer() && !rig.peer()->lifecycleMessages().isEmpty());
        QCOMPARE(rig.messages.count(), 0);

        rig.desktop.emitPacket(QByteArray(640, '\x01'));
        QTRY_VERIFY(!textsOf(updatesOf(rig.messages, QStringLiteral("demo-3")), &InterviewCopilotMessage::microphone).isEmpty());

        for (const QString &id : { QStringLiteral("demo-1"), QStringLiteral("demo-2"), QStringLiteral("demo-3") }) {
            const auto updates = updatesOf(rig.messages, id);
            const QStringList sound = textsOf(updates, &InterviewCopilotMessage::sound);
            const QStringList questions = textsOf(updates, &InterviewCopilotMessage::question);
            const QStringList answers = textsOf(updates, &InterviewCopilotMessage::answer);
            QVERIFY2(sound.size() > 1 && eachExtendsTheLast(sound), qPrintable(id));
            QCOMPARE(questions.size(), 1);
            QVERIFY2(answers.size() > 1 && eachExtendsTheLast(answers), qPrintable(id));
            // The interviewer speaks before the question is recognised, and the answer follows it.
            const auto firstWith = [&updates](QString InterviewCopilotMessage::*field) {
                return std::find_if(updates.begin(), updates.end(), [field](const auto &u) { return !(u.*field).isEmpty(); }) - updates.begin();
            };
            QVERIFY(firstWith(&InterviewCopilotMessage::sound) < firstWith(&InterviewCopilotMessage::question));
            QVERIFY(firstWith(&InterviewCopilotMessage::question) < firstWith(&InterviewCopilotMessage::answer));
        }
        QCOMPARE(textsOf(updatesOf(rig.messages, QStringLiteral("demo-1")), &InterviewCopilotMessage::question).first(),
            QStringLiteral("请简单做一个自我介绍。"));
        QCOMPARE(rig.errors.count(), 0);
        QCOMPARE(rig.coordinator.lifecycleState(), InterviewSessionLifecycleState::running);
    }

    // Without any audio (no sound server), a typed question still gets its answer streamed.
    void typedQuestionIsAnsweredWithoutAudio()
    {
        SessionRig rig;
        Balance balance { 100 };
        rig.cloud().setSessionOpenedHandler([&balance](FakeInterviewSessionPeer &peer, const QString &, qint64) {
            new ScriptedInterviewer(peer, 1, balance.account(), 0, 0.0);
        });
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome, InterviewSessionStartOutcome::started);
        InterviewCopilotInSessionSettings typed;
        typed.question = QStringLiteral("为什么想加入我们？");
        QVERIFY(rig.coordinator.sendSettings(typed));

        QTRY_VERIFY(textsOf(updatesOf(rig.messages, QStringLiteral("typed-1")), &InterviewCopilotMessage::answer).size() > 3);
        const auto updates = updatesOf(rig.messages, QStringLiteral("typed-1"));
        QCOMPARE(textsOf(updates, &InterviewCopilotMessage::question), QStringList { typed.question });
        QVERIFY(eachExtendsTheLast(textsOf(updates, &InterviewCopilotMessage::answer)));
        QVERIFY(updatesOf(rig.messages, QStringLiteral("demo-1")).isEmpty());
    }

    // An asked question's answer that stalls: its pieces stop after the one that reaches the
    // stall's length, and go on once it ends (held until resumed, or for a time), the question's
    // new text coming first; every answer text still extends the one before it.
    void anAnswerStallsMidWayAndItsQuestionIsReplaced_data()
    {
        QTest::addColumn<int>("stallMs");
        QTest::newRow("held until resumed") << 0;
        QTest::newRow("for a time") << 30;
    }
    void anAnswerStallsMidWayAndItsQuestionIsReplaced()
    {
        QFETCH(int, stallMs);
        SessionRig rig;
        Balance balance { 100 };
        rig.cloud().setSessionOpenedHandler([&balance](FakeInterviewSessionPeer &peer, const QString &, qint64) {
            new ScriptedInterviewer(peer, 1, balance.account(), 0, 0.0);
        });
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome, InterviewSessionStartOutcome::started);
        QTRY_VERIFY(rig.peer() && rig.peer()->findChild<ScriptedInterviewer *>());
        ScriptedInterviewer &interviewer = *rig.peer()->findChild<ScriptedInterviewer *>();
        interviewer.ask(QStringLiteral("Redis"), { .stallAfter = 30, .stall = std::chrono::milliseconds(stallMs),
                                                   .replacedQuestion = QStringLiteral("Redis 持久化") });
        const QString whole = QStringLiteral("关于「Redis」，可以这样组织回答：\n\n1. 先用一句话给出结论。\n2. 再举一个你亲身经历的例子，"
                                             "说明做了什么、结果如何。\n3. 最后点出它和这个岗位的关系。");
        const auto answers = [&rig] { return textsOf(updatesOf(rig.messages, QStringLiteral("asked-1")), &InterviewCopilotMessage::answer); };
        const auto lastAnswer = [&answers] { return answers().isEmpty() ? QString() : answers().last(); };
        if (stallMs == 0) {
            QTRY_VERIFY(interviewer.stalled());
            // Stalled after the piece of six that reached 30 characters (which reaches the client
            // in its own time), and nothing after it.
            QTRY_COMPARE(lastAnswer(), whole.left(30));
            QCoreApplication::processEvents();
            QCOMPARE(lastAnswer(), whole.left(30));
            QCOMPARE(textsOf(updatesOf(rig.messages, QStringLiteral("asked-1")), &InterviewCopilotMessage::question),
                     QStringList { QStringLiteral("Redis") });
            interviewer.resume();
            QVERIFY(!interviewer.stalled());
        }
        QTRY_COMPARE(lastAnswer(), whole);
        QVERIFY(eachExtendsTheLast(answers()));
        const auto updates = updatesOf(rig.messages, QStringLiteral("asked-1"));
        QCOMPARE(textsOf(updates, &InterviewCopilotMessage::question), (QStringList { QStringLiteral("Redis"), QStringLiteral("Redis 持久化") }));
        // The question's new text comes between the stalled piece and the next one.
        const auto at = [&updates](const auto &test) { return std::find_if(updates.begin(), updates.end(), test) - updates.begin(); };
        const auto replaced = at([](const InterviewCopilotMessage &u) { return u.question == QStringLiteral("Redis 持久化"); });
        QCOMPARE(updates.at(replaced - 1).answer, whole.left(30));
        QCOMPARE(updates.at(replaced + 1).answer, whole.left(36));
    }

    // Points drain while the session lasts; an empty balance ends it as the cloud does.
    void anEmptyBalanceEndsTheSession()
    {
        SessionRig rig;
        Balance balance { 2 };
        // 600 points a minute: one point every 100 ms.
        rig.cloud().setSessionOpenedHandler([&balance](FakeInterviewSessionPeer &peer, const QString &, qint64) {
            new ScriptedInterviewer(peer, 1, balance.account(), 600, 0.0);
        });
        QCOMPARE(rig.start(startRequest(InterviewCopilotSessionMode::doubleStream)).outcome, InterviewSessionStartOutcome::started);
        QTRY_COMPARE(rig.balanceExhausted.count(), 1);
        QCOMPARE(balance.points, 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestScriptedInterviewer)
#include "tst_scripted_interviewer.moc"
