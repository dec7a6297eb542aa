// Write my answer against the fake cloud: showWriteMyAnswer as Home calls it (dialog or page, the
// index marked after a store), the save button's conditions, the full notice and "扩容", closing
// with and without text, a failed store, and the answer's limit in code points.

#include "knowledge_base_rig.h"
#include "suite_main.h"

#include "await_task.h"
#include "copilot_gate.h"

#include "knowledge_base/view_models/write_my_answer.h"

#include "interview/knowledge_base/knowledge_base_question_index.h"
#include "navigation/navigator.h"
#include "navigation/route_page.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kAnswerPairs = QStringLiteral("/api/interview/qa_pairs");

// Holds the pushed pages; pop() closes the top one with its value; pushFor() records and returns
// once `purchase` lets it (open unless a test closes it), as the purchase page does when it closes.
class PageNavigator final : public Navigator
{
public:
    struct Pushed {
        QString screen;
        bool fullscreenDialog = false;
        bool rootNavigator = false;
    };
    [[nodiscard]] QString location() const override { return QStringLiteral("/"); }
    [[nodiscard]] bool canPop() const override { return !pages.empty(); }
    void go(const QString &, const QVariant &) override { }
    void push(const QString &, const QVariant &) override { }
    void replace(const QString &, const QVariant &) override { }
    void pop(const QVariant &result) override
    {
        if (!pages.empty()) {
            // A finished page without an item deletes itself.
            RoutePage *page = pages.back().release();
            pages.pop_back();
            page->finish(result);
        }
    }
    QCoro::Task<QVariant> pushFor(QString location, QVariant extra) override
    {
        pushedFor.append({location, extra});
        co_await purchase.pass();
        ++returnedFor;
        co_return QVariant();
    }
    RoutePage *pushPage(std::unique_ptr<RoutePage> page, bool rootNavigator) override
    {
        shown.append({QString(), false, rootNavigator});
        pages.push_back(std::move(page));
        return pages.back().get();
    }
    QCoro::Task<QVariant> pushTrackedScreen(std::unique_ptr<RoutePage> page, QString screen, bool fullscreenDialog, bool rootNavigator) override
    {
        shown.append({screen, fullscreenDialog, rootNavigator});
        pages.push_back(std::move(page));
        co_return co_await RoutePage::resultOf(pages.back().get());
    }
    WriteMyAnswerState *state() const
    {
        return pages.empty() ? nullptr : qobject_cast<WriteMyAnswerState *>(pages.back()->properties().value("state").value<QObject *>());
    }

    std::vector<std::unique_ptr<RoutePage>> pages;
    QList<Pushed> shown;
    QList<std::pair<QString, QVariant>> pushedFor;
    Gate purchase;
    int returnedFor = 0;
};

struct WriteRig {
    WriteRig()
    {
        rig.seedPairs(3);
        QVERIFY(awaitTask(index.refresh()));
    }
    std::shared_ptr<Completion<bool>> open(const QString &question, const QString &topic = QStringLiteral("缓存与一致性"), bool expanded = false)
    {
        return launch(presenter.showWriteMyAnswer(navigator, question, &index, topic, expanded));
    }
    // The open view's state once its capacity is known.
    WriteMyAnswerState *ready()
    {
        WriteMyAnswerState *state = navigator.state();
        if (state) {
            (void)QTest::qWaitFor([state] { return state->hasSnapshot(); }, 5000);
        }
        return state;
    }

    ~WriteRig() { navigator.purchase.release(); }

    KnowledgeBaseRig rig;
    PageNavigator navigator;
    KnowledgeBaseQuestionIndex index{rig.interview};
    WriteMyAnswerPresenter presenter{{rig.purchase.analytics, rig.interview, rig.purchase.orders, rig.users, rig.clock(), &rig.notifications}};
};

// `count` thumbs up with a skin tone: two code points (four UTF-16 units) each, one character.
QString thumbs(int count)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    }
    return out;
}

} // namespace

class TestWriteMyAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "存进知识库": the entry stored with the question cut to 200 code points, "已存进知识库", the view
    // closed with true and the question marked in Home's index; the page is the tracked screen.
    void storeMarksTheQuestion_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("page") << false;
        QTest::newRow("dialog") << true;
    }
    void storeMarksTheQuestion()
    {
        QFETCH(bool, expanded);
        WriteRig t;
        const QString question = QStringLiteral("  ") + QString(250, QChar(u'问')) + QStringLiteral("\n");
        QVERIFY(!t.index.contains(question));
        auto shown = t.open(question, QStringLiteral("  缓存与一致性 "), expanded);
        WriteMyAnswerState *state = t.ready();
        QVERIFY(state);
        QCOMPARE(t.navigator.shown.size(), 1);
        QCOMPARE(t.navigator.shown.constFirst().screen, expanded ? QString() : QStringLiteral("write_my_answer"));
        QCOMPARE(t.navigator.shown.constFirst().fullscreenDialog, !expanded);
        QVERIFY(t.navigator.shown.constFirst().rootNavigator);
        QCOMPARE(state->question(), QString(200, QChar(u'问')));
        QCOMPARE(state->topic(), QStringLiteral("缓存与一致性"));
        QCOMPARE(state->usageText(), QStringLiteral("知识库已用 3 / 50 条"));
        QVERIFY(!state->canSave());

        state->setAnswer(QStringLiteral("  先读缓存，未命中再读库并回填。\n"));
        QVERIFY(state->canSave());
        state->save();
        QVERIFY(state->saving());
        QVERIFY(!state->canPop());
        state->requestClose();
        QTRY_VERIFY(shown->done);
        QCOMPARE(*shown->value, true);
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{"已存进知识库"});
        const RecordedRequest post = t.rig.cloud().requestsTo("POST", kAnswerPairs).constFirst();
        QCOMPARE(post.json()[QStringLiteral("pairs")][0].toObject(),
                 (QJsonObject{{"q", QString(200, QChar(u'问'))}, {"a", QStringLiteral("先读缓存，未命中再读库并回填。")}}));
        QVERIFY(t.index.contains(question));
    }

    // Closing with text asks; "继续写" stays, "放弃" closes with false and leaves the index alone.
    // Without text it closes at once.
    void closing()
    {
        WriteRig t;
        auto shown = t.open(QStringLiteral("讲讲你做过的缓存"));
        WriteMyAnswerState *state = t.ready();
        QSignalSpy asked(state, &WriteMyAnswerState::discardConfirmationRequested);
        state->setAnswer(QStringLiteral(" \n "));
        QVERIFY(state->canPop());
        state->setAnswer(QStringLiteral("做过二级缓存"));
        QVERIFY(!state->canPop());
        state->requestClose();
        QCOMPARE(asked.count(), 1);
        state->answerDiscard(false);
        QVERIFY(!shown->done);
        state->requestClose();
        QCOMPARE(asked.count(), 2);
        state->answerDiscard(true);
        QTRY_VERIFY(shown->done);
        QCOMPARE(*shown->value, false);
        QVERIFY(!t.index.contains(QStringLiteral("讲讲你做过的缓存")));
        QCOMPARE(t.rig.cloud().requestsTo("POST", kAnswerPairs).size(), 0);

        auto again = t.open(QStringLiteral("讲讲你做过的缓存"));
        t.ready()->requestClose();
        QTRY_VERIFY(again->done);
        QCOMPARE(*again->value, false);
    }

    // A capacity of 0, or every place taken (50 of 50): full, save refused; "扩容" opens the
    // purchase with this view's view model and reads the capacity again when it closes, not before.
    void fullKnowledgeBase_data()
    {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<int>("stored");
        QTest::addColumn<qint64>("expanded");
        QTest::addColumn<QString>("usage");
        QTest::newRow("capacity 0") << qint64(0) << 3 << qint64(50) << "知识库已用 3 / 50 条";
        QTest::newRow("50 of 50") << qint64(50) << 50 << qint64(100) << "知识库已用 50 / 100 条";
    }
    void fullKnowledgeBase()
    {
        QFETCH(qint64, capacity);
        QFETCH(int, stored);
        QFETCH(qint64, expanded);
        WriteRig t;
        t.rig.seedPairs(stored - 3);
        t.rig.kb().setCapacity(capacity, t.rig.purchase.userId);
        auto shown = t.open(QStringLiteral("说说限流"));
        WriteMyAnswerState *state = t.ready();
        QCOMPARE(state->viewModel()->total(), qint64(stored));
        state->setAnswer(QStringLiteral("令牌桶"));
        QVERIFY(state->full());
        QVERIFY(!state->canSave());
        QCOMPARE(state->usageText(), QString());
        state->save();
        // Refused on the spot: no store started (one that did would be running now).
        QVERIFY(!state->saving());
        QVERIFY(!state->viewModel()->storeQaPair().running());

        t.rig.kb().setCapacity(expanded, t.rig.purchase.userId);
        const int limitReads = int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size());
        t.navigator.purchase.close();
        state->expandCapacity();
        QCOMPARE(t.navigator.pushedFor.size(), 1);
        QCOMPARE(t.navigator.pushedFor.constFirst().first, QStringLiteral("/knowledge-base/purchase"));
        QCOMPARE(t.navigator.pushedFor.constFirst().second.value<QObject *>(), state->viewModel());
        QVERIFY(state->viewModel()->inherits("vq::KnowledgeBaseViewModel"));
        // While the purchase page is open nothing is read.
        QVERIFY(!state->viewModel()->isRefreshingSnapshot());
        QVERIFY(state->full());
        t.navigator.purchase.open();
        QTRY_VERIFY(!state->full());
        QTEST(state->usageText(), "usage");
        QCOMPARE(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size(), limitReads + 1);
        QVERIFY(state->canSave());
        QCOMPARE(state->answer(), QStringLiteral("令牌桶"));
        // The refused tap sent nothing (a store would have gone out before the capacity's reads).
        QCOMPARE(t.rig.cloud().requestsTo("POST", kAnswerPairs).size(), 0);
        state->answerDiscard(true);
        QTRY_VERIFY(shown->done);
    }

    // The view closed (popped from outside, e.g. by a go elsewhere) while the purchase page was
    // open: the capacity is not read when the purchase page closes, whether the view is gone at
    // once or still on its way out (its item not yet destroyed).
    void closedWhilePurchasing_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::newRow("gone") << false;
        QTest::newRow("leaving") << true;
    }
    void closedWhilePurchasing()
    {
        QFETCH(bool, leaving);
        WriteRig t;
        t.rig.kb().setCapacity(3, t.rig.purchase.userId);
        auto shown = t.open(QStringLiteral("说说限流"));
        QPointer<WriteMyAnswerState> state = t.ready();
        QVERIFY(state && state->full());
        auto item = std::make_unique<QObject>();
        if (leaving) {
            t.navigator.pages.back()->attachItem(item.get());
        }
        QPointer<KnowledgeBaseViewModel> viewModel = state->viewModel();
        t.navigator.purchase.close();
        state->expandCapacity();
        QCOMPARE(t.navigator.pushedFor.size(), 1);
        t.navigator.pop(QVariant());
        QTRY_VERIFY(shown->done);
        QCOMPARE(*shown->value, false);
        QCOMPARE(bool(state), leaving);
        const int limitReads = int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size());
        t.rig.kb().setCapacity(50, t.rig.purchase.userId);
        t.navigator.purchase.open();
        QTRY_COMPARE(t.navigator.returnedFor, 1);
        // A read would have started as the purchase page returned (with the view gone, on a view
        // model that has gone with it).
        if (leaving) {
            QVERIFY(!viewModel->isRefreshingSnapshot());
        }
        item.reset();
        QTRY_VERIFY(!viewModel);
        QCOMPARE(int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size()), limitReads);
    }

    // A failed store keeps the text, toasts and reads the capacity again; the button comes back.
    void failedStore()
    {
        WriteRig t;
        auto shown = t.open(QStringLiteral("说说限流"));
        WriteMyAnswerState *state = t.ready();
        state->setAnswer(QStringLiteral("令牌桶"));
        t.rig.cloud().script("POST", kAnswerPairs, reply::status(500));
        const int limitReads = int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size());
        state->save();
        QTRY_VERIFY(!state->saving());
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{"保存失败，请稍后重试"});
        QVERIFY(!shown->done);
        QCOMPARE(state->answer(), QStringLiteral("令牌桶"));
        QVERIFY(state->canSave());
        QTRY_COMPARE(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size(), limitReads + 1);
        QVERIFY(!t.index.contains(QStringLiteral("说说限流")));
        state->answerDiscard(true);
        QTRY_VERIFY(shown->done);
    }

    // One store at a time, none of a blank answer; the view closed while its store runs (popped
    // from outside): the outcome, stored or refused, shows nothing, reads nothing and leaves the
    // question unmarked, whether the view is gone at once or still on its way out (its item not yet
    // destroyed, so the state outlives the close).
    void viewGoneWhileStoring_data()
    {
        QTest::addColumn<bool>("leaving");
        QTest::addColumn<bool>("stored");
        QTest::newRow("gone, stored") << false << true;
        QTest::newRow("leaving, stored") << true << true;
        QTest::newRow("leaving, refused") << true << false;
    }
    void viewGoneWhileStoring()
    {
        QFETCH(bool, leaving);
        QFETCH(bool, stored);
        WriteRig t;
        auto shown = t.open(QStringLiteral("说说限流"));
        QPointer<WriteMyAnswerState> state = t.ready();
        auto item = std::make_unique<QObject>();
        if (leaving) {
            t.navigator.pages.back()->attachItem(item.get());
        }
        // A blank answer stores nothing.
        state->setAnswer(QStringLiteral(" \n "));
        state->save();
        QVERIFY(!state->saving());
        state->setAnswer(QStringLiteral("令牌桶"));
        t.rig.cloud().script("POST", kAnswerPairs, reply::hang());
        state->save();
        QTRY_COMPARE(t.rig.cloud().unanswered().size(), 1);
        // A second tap while it stores sends nothing more.
        state->save();
        QCoreApplication::processEvents();
        QCOMPARE(t.rig.cloud().requestsTo("POST", kAnswerPairs).size(), 1);
        QPointer<KnowledgeBaseViewModel> viewModel = state->viewModel();
        t.navigator.pop(QVariant());
        QTRY_VERIFY(shown->done);
        QCOMPARE(*shown->value, false);
        const int limitReads = int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size());
        if (stored) {
            t.rig.cloud().unanswered().constFirst()->respondOk();
        } else {
            t.rig.cloud().unanswered().constFirst()->respond(500, QByteArrayLiteral(R"({"code":500,"msg":"down"})"));
        }
        QTRY_VERIFY(t.rig.cloud().unanswered().isEmpty());
        if (leaving) {
            // The store's outcome is in: its flow has gone on from there.
            QTRY_VERIFY(!viewModel->storeQaPair().running());
            QCOMPARE(viewModel->storeQaPair().result()->isOk(), stored);
            QVERIFY(!viewModel->isRefreshingSnapshot());
        }
        QCoreApplication::processEvents();
        QCOMPARE(t.rig.notifications.infoToasts, QStringList{});
        QCOMPARE(t.rig.notifications.errorToasts, QStringList{});
        QVERIFY(!t.index.contains(QStringLiteral("说说限流")));
        item.reset();
        QTRY_VERIFY(!state);
        QCOMPARE(int(t.rig.cloud().requestsTo("GET", QStringLiteral("/api/interview/qa_pairs/limit")).size()), limitReads);
    }

    // The answer is limited and counted in code points: emoji with skin tones stop at 1000 code
    // points (500 characters) and are stored whole.
    void answerLimitInCodePoints()
    {
        WriteRig t;
        auto shown = t.open(QStringLiteral("用 emoji 回答"));
        WriteMyAnswerState *state = t.ready();
        state->setAnswer(thumbs(499) + QStringLiteral("a"));
        QCOMPARE(state->answerLength(), 999);
        QVERIFY(!state->atLimit());
        QSignalSpy changed(state, &WriteMyAnswerState::answerChanged);
        // One more emoji would need two code points: refused whole, the field is told to show the
        // kept text again.
        state->setAnswer(thumbs(499) + QStringLiteral("a") + thumbs(1));
        QCOMPARE(state->answerLength(), 999);
        QCOMPARE(changed.count(), 1);
        state->setAnswer(thumbs(510));
        QCOMPARE(state->answer(), thumbs(500));
        QCOMPARE(state->answerLength(), 1000);
        QVERIFY(state->atLimit());

        state->save();
        QTRY_VERIFY(shown->done);
        const RecordedRequest post = t.rig.cloud().requestsTo("POST", kAnswerPairs).constFirst();
        QCOMPARE(post.json()[QStringLiteral("pairs")][0][QStringLiteral("a")].toString(), thumbs(500));
    }
};

VQ_TEST_GUILESS_MAIN(TestWriteMyAnswer)
#include "tst_write_my_answer.moc"
