#include "suite_main.h"
#include "utils/command.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"

#include "log_capture.h"

#include <QCoro/QCoroSignal>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vq;
using namespace vq::test;

namespace {

// Holds a reply until the test lets it go: with a value, or with a failure.
class HeldReply : public QObject
{
    Q_OBJECT
public:
    void answer(int value) { Q_EMIT answered(value); }
    void fail() { Q_EMIT failed(); }
    bool ended = false;
Q_SIGNALS:
    void answered(int value);
    void failed();
};

QCoro::Task<int> heldRead(HeldReply *reply)
{
    int value = -1;
    bool failedReply = false;
    QMetaObject::Connection failure = QObject::connect(reply, &HeldReply::failed, reply, [&failedReply, reply] {
        failedReply = true;
        Q_EMIT reply->answered(0);
    });
    value = co_await qCoro(reply, &HeldReply::answered);
    QObject::disconnect(failure);
    reply->ended = true;
    if (failedReply) {
        throw std::runtime_error("the read failed");
    }
    co_return value;
}

// A page's state: what it shows is written after each wait, as a view model's coroutine does.
class PageState : public QObject
{
    Q_OBJECT
public:
    int shown = 0;
    QString error;
    bool reachedTheEnd = false;

    // `steps` outlives the page: it tells what ran after each wait.
    QCoro::Task<void> load(HeldReply *first, HeldReply *second, std::shared_ptr<QStringList> steps)
    {
        try {
            const int firstValue = co_await guarded(this, heldRead(first));
            shown = firstValue;
            steps->append(QStringLiteral("first read"));
            const int secondValue = co_await guarded(this, heldRead(second));
            shown += secondValue;
            steps->append(QStringLiteral("second read"));
        } catch (const std::exception &failure) {
            steps->append(QStringLiteral("failure handled"));
            error = QString::fromUtf8(failure.what());
        }
        steps->append(QStringLiteral("end"));
        reachedTheEnd = true;
    }
    QCoro::Task<Result<int>> loadOne(HeldReply *reply)
    {
        const int value = co_await guarded(this, heldRead(reply));
        shown = value;
        co_return Result<int>::ok(value);
    }
};

} // namespace

class TestGuarded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // While the object is there the wait gives the task's value, then its failure, as a plain
    // await does.
    void whileThereTheTaskAnswers()
    {
        LogCapture logs;
        PageState page;
        HeldReply first;
        HeldReply second;
        auto steps = std::make_shared<QStringList>();
        startDetached(page.load(&first, &second, steps), "page load");
        first.answer(2);
        QTRY_COMPARE(page.shown, 2);
        second.answer(3);
        QTRY_COMPARE(page.shown, 5);
        QCOMPARE(*steps, (QStringList{"first read", "second read", "end"}));

        PageState failing;
        HeldReply failed;
        HeldReply unused;
        auto failingSteps = std::make_shared<QStringList>();
        startDetached(failing.load(&failed, &unused, failingSteps), "page load");
        failed.fail();
        QTRY_COMPARE(failing.error, QStringLiteral("the read failed"));
        QCOMPARE(*failingSteps, (QStringList{"failure handled", "end"}));
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // The object goes while its coroutine waits: the task still ends, but nothing of the object is
    // read afterwards (under the sanitizer a read of the freed state is a report), no handler of
    // ordinary failures runs, the next wait never starts, and nothing is logged.
    void anObjectGoneMidWaitIsNotReadAgain_data()
    {
        QTest::addColumn<bool>("replyFails");
        QTest::newRow("the reply answers") << false;
        QTest::newRow("the reply fails") << true;
    }
    void anObjectGoneMidWaitIsNotReadAgain()
    {
        QFETCH(bool, replyFails);
        LogCapture logs;
        auto page = std::make_unique<PageState>();
        HeldReply first;
        HeldReply second;
        auto steps = std::make_shared<QStringList>();
        startDetached(page->load(&first, &second, steps), "page load");
        page.reset();
        if (replyFails) {
            first.fail();
        } else {
            first.answer(2);
        }
        QTRY_VERIFY(first.ended);
        // The second read never started: its answer finds nobody waiting.
        second.answer(3);
        QCoreApplication::processEvents();
        QVERIFY(!second.ended);
        QCOMPARE(*steps, QStringList());
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // Several objects: the wait is over once any of them has gone.
    void everyNamedObjectMustStillBeThere()
    {
        auto page = std::make_unique<QObject>();
        auto opener = std::make_unique<QObject>();
        HeldReply reply;
        bool resumed = false;
        bool gone = false;
        auto flow = [](QObject *a, QObject *b, HeldReply *r, bool &resumedFlag, bool &goneFlag) -> QCoro::Task<void> {
            try {
                co_await guarded({a, b}, heldRead(r));
                resumedFlag = true;
            } catch (const OwnerGone &) {
                goneFlag = true;
            }
        };
        startDetached(flow(page.get(), opener.get(), &reply, resumed, gone), "flow");
        opener.reset();
        reply.answer(1);
        QTRY_VERIFY(gone);
        QVERIFY(!resumed);
    }

    // What the wait brought is handed back when nobody is left to take it; while the owner is
    // there, it is the caller's.
    void whatAGoneOwnerCannotTakeIsReleased_data()
    {
        QTest::addColumn<bool>("ownerGoes");
        QTest::newRow("the owner stays") << false;
        QTest::newRow("the owner goes") << true;
    }
    void whatAGoneOwnerCannotTakeIsReleased()
    {
        QFETCH(bool, ownerGoes);
        auto owner = std::make_unique<QObject>();
        HeldReply reply;
        auto released = std::make_shared<QList<int>>();
        auto taken = std::make_shared<QList<int>>();
        auto open = [](QObject *o, HeldReply *r, std::shared_ptr<QList<int>> releasedValues,
                       std::shared_ptr<QList<int>> takenValues) -> QCoro::Task<void> {
            const int stream = co_await guarded(o, heldRead(r), [releasedValues](int value) { releasedValues->append(value); });
            takenValues->append(stream);
        };
        startDetached(open(owner.get(), &reply, released, taken), "open");
        if (ownerGoes) {
            owner.reset();
        }
        reply.answer(9);
        QTRY_VERIFY(reply.ended);
        QCoreApplication::processEvents();
        QCOMPARE(*released, ownerGoes ? QList<int>{9} : QList<int>{});
        QCOMPARE(*taken, ownerGoes ? QList<int>{} : QList<int>{9});
    }

    // A view model's command whose action waited while the view model went: the command went with
    // it, and the end of the action reaches neither, nor the log.
    void aCommandOfAGoneObjectEndsQuietly()
    {
        LogCapture logs;
        auto page = std::make_unique<PageState>();
        HeldReply reply;
        PageState *state = page.get();
        auto *command = new Command0<int>([state, &reply] { return state->loadOne(&reply); }, page.get());
        startDetached(command->execute(), "page command");
        QVERIFY(command->running());
        page.reset();
        reply.answer(7);
        QTRY_VERIFY(reply.ended);
        QCoreApplication::processEvents();
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }
};

VQ_TEST_GUILESS_MAIN(TestGuarded)
#include "tst_guarded.moc"
