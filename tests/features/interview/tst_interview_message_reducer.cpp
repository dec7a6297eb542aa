#include "interview/domain/interview_message_reducer.h"
#include "suite_main.h"

#include <QTest>

using namespace vq;

namespace {

using Message = InterviewCopilotMessage;

// A compact way to write a message in a table: "id|question|answer|sound|microphone|soundTr|questionTr".
Message msg(const QString &fields)
{
    QStringList parts = fields.split(QLatin1Char('|'));
    while (parts.size() < 7) {
        parts.append(QString());
    }
    return Message{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]};
}

QStringList ids(const QList<Message> &messages)
{
    QStringList out;
    for (const auto &m : messages) {
        out.append(m.id);
    }
    return out;
}

} // namespace

class TestInterviewMessageReducer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row feeds updates in order and checks the merged message of the last one, whether it
    // was reported as a new completed pair, and the two views.
    void merging_data()
    {
        QTest::addColumn<QStringList>("updates");
        QTest::addColumn<QString>("merged");
        QTest::addColumn<QList<bool>>("newPairs");
        QTest::addColumn<QStringList>("transcriptIds");
        QTest::addColumn<QStringList>("pairIds");

        QTest::newRow("question then answer completes once")
            << QStringList{"1|Q", "1||A", "1||AB"} << "1|Q|AB" << QList<bool>{false, true, false} << QStringList{}
            << QStringList{"1"};
        QTest::newRow("answer first, question later")
            << QStringList{"1||A", "1|Q"} << "1|Q|A" << QList<bool>{false, true} << QStringList{} << QStringList{"1"};
        QTest::newRow("an empty field keeps the stored text")
            << QStringList{"1|Q|A|S|M|ST|QT", "1||||||"} << "1|Q|A|S|M|ST|QT" << QList<bool>{true, false}
            << QStringList{"1", "1"} << QStringList{"1"};
        QTest::newRow("texts are replaced, never concatenated")
            << QStringList{"1|||he", "1|||hello"} << "1|||hello" << QList<bool>{false, false} << QStringList{"1"}
            << QStringList{};
        QTest::newRow("a translation alone is in neither view")
            << QStringList{"1|||||ST|QT"} << "1|||||ST|QT" << QList<bool>{false} << QStringList{} << QStringList{};
        QTest::newRow("sound and microphone list a message twice in a row")
            << QStringList{"a|||s1", "b||||m1", "c|||s2|m2"} << "c|||s2|m2" << QList<bool>{false, false, false}
            << QStringList{"a", "b", "c", "c"} << QStringList{};
        QTest::newRow("a known id keeps its first place")
            << QStringList{"1|Q1", "2|Q2", "1||A1"} << "1|Q1|A1" << QList<bool>{false, false, true} << QStringList{}
            << QStringList{"1", "2"};
        QTest::newRow("a transcript message becomes a pair later")
            << QStringList{"1|||s", "2|Q", "1|Q1"} << "1|Q1||s" << QList<bool>{false, false, false} << QStringList{"1"}
            << QStringList{"1", "2"};
    }

    void merging()
    {
        QFETCH(QStringList, updates);
        QFETCH(QString, merged);
        QFETCH(QList<bool>, newPairs);
        QFETCH(QStringList, transcriptIds);
        QFETCH(QStringList, pairIds);

        InterviewMessageReducer reducer;
        InterviewMessageReducerResult last;
        for (int i = 0; i < updates.size(); ++i) {
            last = reducer.upsert(msg(updates[i]));
            QCOMPARE(last.isNewCompletedPair, newPairs[i]);
        }
        QCOMPARE(last.message, msg(merged));
        QCOMPARE(ids(reducer.speechToTextMessages()), transcriptIds);
        QCOMPARE(ids(reducer.questionAnswerPairs()), pairIds);
    }

    void viewsHoldTheMergedTexts()
    {
        InterviewMessageReducer reducer;
        reducer.upsert(msg("1|Q|A1|S"));
        reducer.upsert(msg("1||A2"));
        const auto pairs = reducer.questionAnswerPairs();
        QCOMPARE(pairs.size(), 1);
        QCOMPARE(pairs.first(), msg("1|Q|A2|S"));
        QCOMPARE(reducer.speechToTextMessages().first(), msg("1|Q|A2|S"));
    }

    void clampQuestionIndex_data()
    {
        QTest::addColumn<int>("pairs");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::newRow("none, 0") << 0 << 0 << -1;
        QTest::newRow("none, 5") << 0 << 5 << -1;
        QTest::newRow("three, -1") << 3 << -1 << 0;
        QTest::newRow("three, 3") << 3 << 3 << 0;
        QTest::newRow("three, 2") << 3 << 2 << 2;
        QTest::newRow("three, 0") << 3 << 0 << 0;
    }

    void clampQuestionIndex()
    {
        QFETCH(int, pairs);
        QFETCH(int, index);
        QFETCH(int, expected);
        InterviewMessageReducer reducer;
        // Transcript-only messages do not count as pairs.
        reducer.upsert(msg("t|||sound"));
        for (int i = 0; i < pairs; ++i) {
            reducer.upsert(msg(QStringLiteral("q%1|question").arg(i)));
        }
        QCOMPARE(reducer.clampQuestionIndex(index), expected);
    }

    void resetForgetsMessagesAndReportedPairs()
    {
        InterviewMessageReducer reducer;
        QVERIFY(reducer.upsert(msg("1|Q|A")).isNewCompletedPair);
        QVERIFY(!reducer.upsert(msg("1|Q|A")).isNewCompletedPair);
        reducer.reset();
        QCOMPARE(reducer.questionAnswerPairs().size(), 0);
        QCOMPARE(reducer.clampQuestionIndex(0), -1);
        // The old id counts as new again.
        const auto again = reducer.upsert(msg("1||A"));
        QCOMPARE(again.message, msg("1||A"));
        QVERIFY(!again.isNewCompletedPair);
        QVERIFY(reducer.upsert(msg("1|Q")).isNewCompletedPair);
    }

    void manyMessagesKeepTheirOrderAndIdentity()
    {
        InterviewMessageReducer reducer;
        for (int i = 0; i < 2000; ++i) {
            reducer.upsert(msg(QStringLiteral("m%1|q%1").arg(i)));
        }
        // Updates to early and late ids land on their own message.
        reducer.upsert(msg("m0||a0"));
        reducer.upsert(msg("m1999||a1999"));
        const auto pairs = reducer.questionAnswerPairs();
        QCOMPARE(pairs.size(), 2000);
        QCOMPARE(pairs.first(), msg("m0|q0|a0"));
        QCOMPARE(pairs.last(), msg("m1999|q1999|a1999"));
        QCOMPARE(pairs[1000], msg("m1000|q1000"));
    }
};

VQ_TEST_GUILESS_MAIN(TestInterviewMessageReducer)
#include "tst_interview_message_reducer.moc"
