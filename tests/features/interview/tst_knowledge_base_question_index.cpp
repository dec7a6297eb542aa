// The index of saved knowledge-base questions: how questions are cut and keyed, and how a reload
// reads the pages over a scripted repository (order, batches, failures, overlap with marks).

#include "suite_main.h"
#include "unused_interview_repository.h"

#include "interview/knowledge_base/knowledge_base_question_index.h"

#include "await_task.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace vq;
using namespace vq::test;

namespace {

// Pages of saved questions, each read held until the test releases the reads then waiting.
class ScriptedKnowledgeRepository final : public QObject, public UnusedInterviewRepository
{
    Q_OBJECT

public:
    enum class Outcome { ok, error, raise };

    // The account's questions, `perPage` to a page.
    void setQuestions(const QStringList &questions, int perPage)
    {
        m_pages.clear();
        const qint64 pageCount = (questions.size() + perPage - 1) / perPage;
        for (qsizetype i = 0; i < questions.size(); ++i) {
            GetQaPairsResponse &page = m_pages[int(i / perPage) + 1];
            page.pairs.append({QString::number(i + 1), questions.at(i), QStringLiteral("answer")});
        }
        for (int page = 1; page <= std::max<qint64>(pageCount, 1); ++page) {
            m_pages[page].total = questions.size();
            m_pages[page].totalPage = pageCount;
        }
    }

    QCoro::Task<Result<GetQaPairsResponse>> getQaPairs(int page) override
    {
        calls.append(QStringLiteral("page %1").arg(page));
        maxPagesInFlight = std::max(maxPagesInFlight, ++pagesInFlight);
        co_await pass();
        --pagesInFlight;
        switch (pageOutcomes.value(page, Outcome::ok)) {
        case Outcome::error:
            co_return Result<GetQaPairsResponse>::error(Exception(QStringLiteral("page %1 failed").arg(page)));
        case Outcome::raise:
            throw std::runtime_error("page read raised");
        case Outcome::ok:
            break;
        }
        co_return Result<GetQaPairsResponse>::ok(m_pages.value(page));
    }

    QCoro::Task<Result<qint64>> getNumberOfQaPairsLimit() override
    {
        calls.append(QStringLiteral("limit"));
        co_await pass();
        if (capacityFails) {
            co_return Result<qint64>::error(Exception(QStringLiteral("limit failed")));
        }
        co_return Result<qint64>::ok(50);
    }

    // Lets every read now waiting go on; reads started meanwhile wait for the next release.
    void releaseWaiting()
    {
        ++m_wave;
        Q_EMIT released();
    }

    bool held = false;
    QMap<int, Outcome> pageOutcomes;
    bool capacityFails = false;
    QStringList calls;
    int pagesInFlight = 0;
    int maxPagesInFlight = 0;

Q_SIGNALS:
    void released();

private:
    QCoro::Task<void> pass()
    {
        const int wave = m_wave;
        while (held && m_wave == wave) {
            co_await qCoro(this, &ScriptedKnowledgeRepository::released);
        }
    }

    QMap<int, GetQaPairsResponse> m_pages;
    int m_wave = 0;
};

QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

// One refresh run to its end.
Completion<bool> reloaded(KnowledgeBaseQuestionIndex &index)
{
    return complete(awaiting::asBool(index.refresh()));
}

QStringList pageNames(int from, int to)
{
    QStringList names;
    for (int page = from; page <= to; ++page) {
        names.append(QStringLiteral("page %1").arg(page));
    }
    return names;
}

} // namespace

class TestKnowledgeBaseQuestionIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void truncationKeepsWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxRunes");
        QTest::addColumn<QString>("expected");

        const QString a199 = repeated(QStringLiteral("a"), 199);
        const QString flagCn = QStringLiteral("\U0001F1E8\U0001F1F3"); // two regional indicators, one flag
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 5 code points
        const QString eAcute = QStringLiteral("e\u0301\u0301"); // a letter and two combining marks
        const QString grin = QStringLiteral("\U0001F600"); // one code point, two UTF-16 units

        QTest::newRow("short text unchanged") << QStringLiteral("你好") << 200 << QStringLiteral("你好");
        QTest::newRow("exactly at the limit") << repeated(QStringLiteral("字"), 200) << 200 << repeated(QStringLiteral("字"), 200);
        QTest::newRow("cut at the limit") << repeated(QStringLiteral("字"), 250) << 200 << repeated(QStringLiteral("字"), 200);
        // 200 code points in 400 UTF-16 units: nothing is cut.
        QTest::newRow("surrogate pairs count once") << repeated(grin, 200) << 200 << repeated(grin, 200);
        QTest::newRow("surrogate pair after the limit") << repeated(grin, 201) << 200 << repeated(grin, 200);
        QTest::newRow("flag straddling the limit") << a199 + flagCn + QStringLiteral("b") << 200 << a199;
        QTest::newRow("flag ending at the limit") << repeated(QStringLiteral("a"), 198) + flagCn + QStringLiteral("b") << 200
                                                  << repeated(QStringLiteral("a"), 198) + flagCn;
        QTest::newRow("combining marks straddling") << a199 + eAcute + QStringLiteral("z") << 200 << a199;
        QTest::newRow("zwj family straddling") << repeated(QStringLiteral("a"), 197) + family << 200 << repeated(QStringLiteral("a"), 197);
        QTest::newRow("zwj family fitting") << repeated(QStringLiteral("a"), 195) + family + QStringLiteral("b") << 200
                                            << repeated(QStringLiteral("a"), 195) + family;
        QTest::newRow("first cluster too long") << family << 3 << QString();
    }
    void truncationKeepsWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, maxRunes);
        QFETCH(QString, expected);
        QCOMPARE(truncateToRunes(text, maxRunes), expected);
    }

    void questionTextIsTrimmedThenCut()
    {
        const QString body = repeated(QStringLiteral("问"), 250);
        QCOMPARE(knowledgeBaseQuestionText(QStringLiteral(" \u3000\n") + body + QStringLiteral("\t ")), body.left(200));
        QCOMPARE(knowledgeBaseQuestionText(QStringLiteral("  介绍一下你自己 \n")), QStringLiteral("介绍一下你自己"));
    }

    // Saved entries (their questions as the server holds them) against a question Home shows.
    void lookupMatchesTheOneLineKey_data()
    {
        QTest::addColumn<QStringList>("saved");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("contained");

        const QStringList one{QStringLiteral("how do you design a cache ")};
        QTest::newRow("empty question, empty set") << QStringList{} << QString() << false;
        QTest::newRow("blank question, empty set") << QStringList{} << QStringLiteral(" \t\n\u3000") << false;
        QTest::newRow("blank question, blank entry saved") << QStringList{QStringLiteral("   ")} << QStringLiteral("\u3000") << false;
        QTest::newRow("same text") << one << QStringLiteral("how do you design a cache") << true;
        QTest::newRow("line break and tab between words")
            << QStringList{QStringLiteral("how do you design a cache ")} << QStringLiteral("how do you\n\tdesign a cache") << true;
        QTest::newRow("ideographic space and no-break space")
            << QStringList{QStringLiteral("介绍 一下 你自己")} << QStringLiteral("介绍\u3000一下\u00A0\u2003你自己") << true;
        QTest::newRow("runs in the saved entry") << QStringList{QStringLiteral("  介绍\u3000\u3000一下\r\n你自己\u2028")}
                                                 << QStringLiteral("介绍 一下 你自己") << true;
        QTest::newRow("letter case differs") << one << QStringLiteral("How do you design a cache") << false;
        QTest::newRow("full-width letters differ") << QStringList{QStringLiteral("what is TCP")} << QStringLiteral("what is ＴＣＰ") << false;
        QTest::newRow("no space is not a space") << QStringList{QStringLiteral("介绍一下")} << QStringLiteral("介绍 一下") << false;
        // NEL is no \s: it stays between words, only the ends lose it.
        QTest::newRow("next line kept inside") << QStringList{QStringLiteral("a b")} << QStringLiteral("a\u0085b") << false;

        const QString long200 = repeated(QStringLiteral("问"), 200);
        QTest::newRow("long question by its first 200")
            << QStringList{long200} << QStringLiteral("  ") + long200 + repeated(QStringLiteral("题"), 50) << true;
        QTest::newRow("long saved entry never matches")
            << QStringList{long200 + QStringLiteral("题")} << long200 + QStringLiteral("题") << false;
        // Runs count in full before the cut, then collapse: 200 code points of "字\t\t" hold 67 words.
        QTest::newRow("whitespace counted before collapsing")
            << QStringList{repeated(QStringLiteral("字 "), 66) + QStringLiteral("字")} << repeated(QStringLiteral("字\t\t"), 100) << true;
    }
    void lookupMatchesTheOneLineKey()
    {
        QFETCH(QStringList, saved);
        QFETCH(QString, question);
        QFETCH(bool, contained);
        ScriptedKnowledgeRepository repository;
        repository.setQuestions(saved, 10);
        KnowledgeBaseQuestionIndex index(repository);
        QVERIFY(reloaded(index).returned());
        QCOMPARE(index.contains(question), contained);
    }

    void markSavedAddsTheKeyAndNotifies()
    {
        ScriptedKnowledgeRepository repository;
        KnowledgeBaseQuestionIndex index(repository);
        QSignalSpy changed(&index, &KnowledgeBaseQuestionIndex::changed);
        index.markSaved(QStringLiteral(" \u3000 "));
        QCOMPARE(changed.count(), 0);
        QVERIFY(index.keys().isEmpty());
        index.markSaved(QStringLiteral("为什么\n离职？ "));
        QCOMPARE(changed.count(), 1);
        QVERIFY(index.contains(QStringLiteral("为什么 离职？")));
        index.markSaved(QStringLiteral("为什么 离职？"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(index.keys(), QSet<QString>{QStringLiteral("为什么 离职？")});
    }

    // Page 1 beside the capacity, then the rest four at a time; one reload however often asked.
    void refreshReadsPagesInBatches_data()
    {
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QList<QStringList>>("waves");

        QTest::newRow("one page") << 1 << QList<QStringList>{{QStringLiteral("limit"), QStringLiteral("page 1")}};
        QTest::newRow("nine pages") << 9
                                    << QList<QStringList>{{QStringLiteral("limit"), QStringLiteral("page 1")}, pageNames(2, 5), pageNames(6, 9)};
        QTest::newRow("six pages") << 6 << QList<QStringList>{{QStringLiteral("limit"), QStringLiteral("page 1")}, pageNames(2, 5), pageNames(6, 6)};
        QTest::newRow("no pages") << 0 << QList<QStringList>{{QStringLiteral("limit"), QStringLiteral("page 1")}};
    }
    void refreshReadsPagesInBatches()
    {
        QFETCH(int, pageCount);
        QFETCH(QList<QStringList>, waves);
        QStringList questions;
        for (int i = 0; i < pageCount * 3; ++i) {
            questions.append(QStringLiteral("question %1").arg(i));
        }
        ScriptedKnowledgeRepository repository;
        repository.setQuestions(questions, 3);
        repository.held = true;
        KnowledgeBaseQuestionIndex index(repository);
        QSignalSpy changed(&index, &KnowledgeBaseQuestionIndex::changed);

        const auto first = launch(index.refresh());
        QCOMPARE(changed.count(), 1);
        QVERIFY(index.reloading());
        const auto second = launch(index.refresh());
        QCOMPARE(changed.count(), 1);
        QStringList expected;
        for (const QStringList &wave : std::as_const(waves)) {
            expected += wave;
            QTRY_COMPARE(repository.calls, expected);
            repository.releaseWaiting();
        }
        QTRY_VERIFY(first->done && second->done);
        QCOMPARE(repository.calls, expected);
        QVERIFY(repository.maxPagesInFlight <= 4);
        QVERIFY(!index.reloading());
        QCOMPARE(changed.count(), 2);
        QCOMPARE(index.keys().size(), questions.size());
        QVERIFY(questions.isEmpty() || index.contains(questions.last()));
    }

    // Any failed read keeps the keys of the last complete reload.
    void failedReloadKeepsThePreviousSet_data()
    {
        QTest::addColumn<int>("failingPage");
        QTest::addColumn<bool>("raises");
        QTest::addColumn<bool>("capacityFails");

        QTest::newRow("page 1 fails") << 1 << false << false;
        QTest::newRow("page 7 of 9 fails") << 7 << false << false;
        QTest::newRow("page 3 fails beside good pages") << 3 << false << false;
        QTest::newRow("capacity read fails") << 0 << false << true;
        QTest::newRow("page 1 raises") << 1 << true << false;
        QTest::newRow("page 8 raises") << 8 << true << false;
    }
    void failedReloadKeepsThePreviousSet()
    {
        QFETCH(int, failingPage);
        QFETCH(bool, raises);
        QFETCH(bool, capacityFails);
        ScriptedKnowledgeRepository repository;
        repository.setQuestions({QStringLiteral("old question")}, 1);
        KnowledgeBaseQuestionIndex index(repository);
        QVERIFY(reloaded(index).returned());
        QVERIFY(index.contains(QStringLiteral("old question")));

        QStringList questions;
        for (int i = 1; i <= 9; ++i) {
            questions.append(QStringLiteral("new %1").arg(i));
        }
        repository.setQuestions(questions, 1);
        if (failingPage > 0) {
            repository.pageOutcomes.insert(failingPage, raises ? ScriptedKnowledgeRepository::Outcome::raise
                                                               : ScriptedKnowledgeRepository::Outcome::error);
        }
        repository.capacityFails = capacityFails;
        QSignalSpy changed(&index, &KnowledgeBaseQuestionIndex::changed);
        const Completion<bool> reload = reloaded(index);
        QVERIFY(reload.done);
        QCOMPARE(bool(reload.raised), raises);
        QCOMPARE(index.keys(), QSet<QString>{QStringLiteral("old question")});
        QVERIFY(!index.reloading());
        QCOMPARE(changed.count(), 2);

        // The next reload runs again (nothing stuck in flight) and takes the server's view.
        repository.pageOutcomes.clear();
        repository.capacityFails = false;
        QVERIFY(reloaded(index).returned());
        QCOMPARE(index.keys().size(), 9);
        QVERIFY(!index.contains(QStringLiteral("old question")));
    }

    void markDuringReloadIsReplacedByTheServersView()
    {
        ScriptedKnowledgeRepository repository;
        repository.setQuestions({QStringLiteral("saved on the server")}, 10);
        repository.held = true;
        KnowledgeBaseQuestionIndex index(repository);
        const auto reload = launch(index.refresh());
        index.markSaved(QStringLiteral("just written"));
        QVERIFY(index.contains(QStringLiteral("just written")));
        repository.releaseWaiting();
        QTRY_VERIFY(reload->done);
        QVERIFY(index.contains(QStringLiteral("saved on the server")));
        QVERIFY(!index.contains(QStringLiteral("just written")));
    }

    void disposedIndexNeverNotifies()
    {
        ScriptedKnowledgeRepository repository;
        repository.setQuestions({QStringLiteral("q")}, 10);
        repository.held = true;
        KnowledgeBaseQuestionIndex index(repository);
        const auto reload = launch(index.refresh());
        QSignalSpy changed(&index, &KnowledgeBaseQuestionIndex::changed);
        index.dispose();
        index.markSaved(QStringLiteral("later"));
        repository.releaseWaiting();
        QTRY_VERIFY(reload->done);
        QCOMPARE(changed.count(), 0);
        QVERIFY(index.contains(QStringLiteral("q")));
    }

    // The screen may go while a reload still reads: the reload ends without touching it.
    void reloadOutlivesTheIndex()
    {
        ScriptedKnowledgeRepository repository;
        repository.setQuestions({QStringLiteral("q")}, 10);
        repository.held = true;
        auto index = std::make_unique<KnowledgeBaseQuestionIndex>(repository);
        const auto reload = launch(index->refresh());
        index.reset();
        repository.releaseWaiting();
        QTRY_VERIFY(reload->done);
        QVERIFY(reload->returned());
    }
};

VQ_TEST_MAIN(TestKnowledgeBaseQuestionIndex)
#include "tst_knowledge_base_question_index.moc"
