#include "suite_main.h"
#include "utils/command.h"
#include "utils/detached_task.h"
#include "utils/guarded.h"
#include "platform/platform_channel.h"
#include "platform/platform_exception.h"

#include "channel_test_support.h"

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

QCoro::Task<void> heldDone(HeldReply *reply)
{
    (void)co_await heldRead(reply);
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

// How an owner's own teardown ends the wait of one of its coroutines, before QObject's destructor:
// through a call to the host, whose caller resumes at once, inside the closing that ends it (a
// signal's waiter resumes only from the event loop, by when the owner's pointer has cleared).
enum class Teardown {
    // `~Owner() { markGone(this); dispose(); }`, and the dispose closes the link the call waits on.
    destructorCloses,
    // A member the owner holds (not a child) closes the link as it is destroyed with the owner,
    // after the destructor it writes.
    memberCloses,
    // The owner writes no destructor: the link, its last member, closes first as the members go.
    memberClosesNoDestructor,
};

// How the coroutine looks at its owner after the wait: through the guard, or by hand, as a
// coroutine that keeps the wait's failure does (`if (!self)`).
enum class Look {
    guard,
    self,
};

// The host's end of an owner's calls, and the channel they go through.
struct OwnerLink {
    test::LoopMessenger messenger;
    PlatformMethodChannel channel{messenger.app(), QStringLiteral("test/owner")};
};

// An owner that writes what it shows after its call to the host, as a view model does.
class AskingOwner : public QObject
{
    Q_OBJECT
public:
    // `steps` outlives the owner: it tells what ran after the wait.
    virtual QCoro::Task<void> ask(Look look, std::shared_ptr<QStringList> steps) = 0;

    int shown = 0;
    QString error;
};

QCoro::Task<void> askThrough(AskingOwner *owner, Look look, const PlatformMethodChannel &channel, std::shared_ptr<QStringList> steps)
{
    if (look == Look::guard) {
        try {
            const QVariant answer = co_await guarded(owner, channel.invokeMethod(QStringLiteral("ask")));
            steps->append(QStringLiteral("answered"));
            owner->shown = answer.toInt();
        } catch (const PlatformException &failure) {
            steps->append(QStringLiteral("failure handled: ") + failure.code());
            owner->error = failure.code();
        }
        co_return;
    }
    const GuardedPointer<AskingOwner> self(owner);
    QString step;
    int answer = 0;
    try {
        // no object to guard: `self` is looked at before the owner is read
        const QVariant value = co_await channel.invokeMethod(QStringLiteral("ask"));
        answer = value.toInt();
        step = QStringLiteral("answered");
    } catch (const PlatformException &failure) { // no object to guard: it keeps the failure; the owner is read only after `self`
        step = QStringLiteral("failure handled: ") + failure.code();
    }
    if (!self) {
        co_return;
    }
    steps->append(step);
    owner->shown = answer;
}

// An owner whose destructor marks it gone first thing, as every such owner that writes one does.
class TearingDownOwner : public AskingOwner
{
    Q_OBJECT
public:
    explicit TearingDownOwner(Teardown teardown)
        : m_teardown(teardown)
    {
    }
    ~TearingDownOwner() override
    {
        markGone(this);
        if (m_teardown == Teardown::destructorCloses) {
            m_link.reset();
        }
    }
    QCoro::Task<void> ask(Look look, std::shared_ptr<QStringList> steps) override
    {
        return askThrough(this, look, m_link->channel, std::move(steps));
    }

private:
    Teardown m_teardown;
    // Delivers on the event loop: the call stays queued until the link closes.
    std::unique_ptr<OwnerLink> m_link = std::make_unique<OwnerLink>();
};

// The same owner writing no destructor, its link declared last of what it holds: the first of its
// members to go after its mark.
class UnwrittenTeardownOwner : public AskingOwner
{
    Q_OBJECT
public:
    QCoro::Task<void> ask(Look look, std::shared_ptr<QStringList> steps) override
    {
        return askThrough(this, look, m_link.channel, std::move(steps));
    }

private:
    OwnerLink m_link;
    GoneMark m_gone{this};
};

// The guard's three forms: with the task's value, without one, and handing back what nobody takes.
enum class GuardForm {
    value,
    noValue,
    releasing,
};

} // namespace

Q_DECLARE_METATYPE(Teardown)
Q_DECLARE_METATYPE(Look)
Q_DECLARE_METATYPE(GuardForm)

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

    // Every form of the guard: while the owner is there the task's value or failure comes through;
    // once it has gone, neither does, whichever way the task ended (and a value nobody takes is
    // handed back, a failure is not).
    void eachFormEndsAsItsOwnerDoes_data()
    {
        QTest::addColumn<GuardForm>("form");
        QTest::addColumn<bool>("ownerGoes");
        QTest::addColumn<bool>("replyFails");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QList<int>>("released");
        const struct {
            const char *name;
            GuardForm form;
            const char *answered;
        } forms[] = {{"value", GuardForm::value, "value 5"}, {"no value", GuardForm::noValue, "done"}, {"releasing", GuardForm::releasing, "value 5"}};
        for (const auto &form : forms) {
            QTest::addRow("%s: there, answered", form.name) << form.form << false << false << QString::fromLatin1(form.answered) << QList<int>{};
            QTest::addRow("%s: there, failed", form.name) << form.form << false << true << QStringLiteral("failure: the read failed") << QList<int>{};
            QTest::addRow("%s: gone, answered", form.name)
                << form.form << true << false << QStringLiteral("owner gone")
                << (form.form == GuardForm::releasing ? QList<int>{5} : QList<int>{});
            QTest::addRow("%s: gone, failed", form.name) << form.form << true << true << QStringLiteral("owner gone") << QList<int>{};
        }
    }
    void eachFormEndsAsItsOwnerDoes()
    {
        QFETCH(GuardForm, form);
        QFETCH(bool, ownerGoes);
        QFETCH(bool, replyFails);
        QFETCH(QString, outcome);
        QFETCH(QList<int>, released);
        auto owner = std::make_unique<QObject>();
        HeldReply reply;
        auto ended = std::make_shared<QString>();
        auto handedBack = std::make_shared<QList<int>>();
        auto flow = [](GuardForm f, QObject *o, HeldReply *r, std::shared_ptr<QString> out, std::shared_ptr<QList<int>> back) -> QCoro::Task<void> {
            try {
                if (f == GuardForm::noValue) {
                    co_await guarded(o, heldDone(r));
                    *out = QStringLiteral("done");
                } else if (f == GuardForm::value) {
                    const int value = co_await guarded(o, heldRead(r));
                    *out = QStringLiteral("value ") + QString::number(value);
                } else {
                    auto release = [back](int value) { back->append(value); };
                    const int value = co_await guarded(o, heldRead(r), release);
                    *out = QStringLiteral("value ") + QString::number(value);
                }
            } catch (const OwnerGone &) {
                *out = QStringLiteral("owner gone");
            } catch (const std::exception &failure) {
                *out = QStringLiteral("failure: ") + QString::fromUtf8(failure.what());
            }
        };
        startDetached(flow(form, owner.get(), &reply, ended, handedBack), "flow");
        if (ownerGoes) {
            owner.reset();
        }
        if (replyFails) {
            reply.fail();
        } else {
            reply.answer(5);
        }
        QTRY_COMPARE(*ended, outcome);
        QCOMPARE(*handedBack, released);
    }

    // The check at a coroutine's start, and a coroutine's own pointer, see what the guard sees: a
    // null owner, one that went and one whose destructor has begun are gone.
    void throwIfGoneSeesWhatTheGuardSees()
    {
        auto owner = std::make_unique<QObject>();
        throwIfGone(owner.get());
        const GuardedPointer<QObject> self(owner.get());
        QVERIFY(self);
        QVERIFY_THROWS_EXCEPTION(OwnerGone, throwIfGone(nullptr));
        QVERIFY(!GuardedPointer<QObject>(nullptr));
        QObject other;
        QVERIFY_THROWS_EXCEPTION(OwnerGone, throwIfGone({&other, nullptr}));
        markGone(owner.get());
        QVERIFY_THROWS_EXCEPTION(OwnerGone, throwIfGone(owner.get()));
        QVERIFY(!self);
        QCOMPARE(self.data(), owner.get());
        throwIfGone(&other);
        auto went = std::make_unique<QObject>();
        const GuardedPointer<QObject> wentSelf(went.get());
        went.reset();
        QVERIFY(!wentSelf);
        QCOMPARE(wentSelf.data(), nullptr);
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
            // Named before the wait: g++ 12 destroys a lambda (or an aggregate) made inside a
            // co_await expression twice, and with it the list its capture shares.
            auto release = [releasedValues](int value) { releasedValues->append(value); };
            const int stream = co_await guarded(o, heldRead(r), release);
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

    // The owner's own teardown ends the wait while the owner is still, by its pointer, there: its
    // destructor closes what the wait waits on, or a member it holds does as it goes (also when it
    // writes no destructor). The coroutine never resumes inside the half-destroyed owner (not even
    // its failure handler), whether it waits through the guard or looks at `self` by hand, and
    // ends as quietly as it would after the owner had gone.
    void anOwnerTearingDownCountsAsGone_data()
    {
        QTest::addColumn<Teardown>("teardown");
        QTest::addColumn<Look>("look");
        QTest::newRow("its destructor ends the wait") << Teardown::destructorCloses << Look::guard;
        QTest::newRow("a member's destructor ends the wait") << Teardown::memberCloses << Look::guard;
        QTest::newRow("no destructor written, a member ends the wait") << Teardown::memberClosesNoDestructor << Look::guard;
        QTest::newRow("self: its destructor ends the wait") << Teardown::destructorCloses << Look::self;
        QTest::newRow("self: a member's destructor ends the wait") << Teardown::memberCloses << Look::self;
        QTest::newRow("self: no destructor written, a member ends the wait") << Teardown::memberClosesNoDestructor << Look::self;
    }
    void anOwnerTearingDownCountsAsGone()
    {
        QFETCH(Teardown, teardown);
        QFETCH(Look, look);
        LogCapture logs;
        std::unique_ptr<AskingOwner> owner;
        if (teardown == Teardown::memberClosesNoDestructor) {
            owner = std::make_unique<UnwrittenTeardownOwner>();
        } else {
            owner = std::make_unique<TearingDownOwner>(teardown);
        }
        auto steps = std::make_shared<QStringList>();
        bool ended = false;
        auto flow = [](AskingOwner *o, Look l, std::shared_ptr<QStringList> s, bool &endedFlag) -> QCoro::Task<void> {
            try {
                co_await o->ask(l, std::move(s));
            } catch (const OwnerGone &) {
            }
            endedFlag = true;
        };
        startDetached(flow(owner.get(), look, steps, ended), "owner flow");
        QVERIFY(!ended);
        owner.reset();
        QCOMPARE(steps->join(QStringLiteral("; ")), QString());
        QVERIFY(ended);
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }

    // The mark goes with its object: an object built later at the same address is there for the
    // guard, and its wait gives its value.
    void aMarkGoesWithItsObject()
    {
        alignas(HeldReply) unsigned char storage[sizeof(HeldReply)];
        auto *first = new (storage) HeldReply;
        markGone(first);
        QVERIFY(detail::markedGone(first));
        first->~HeldReply();
        auto *second = new (storage) HeldReply;
        QCOMPARE(static_cast<void *>(second), static_cast<void *>(first));
        int value = 0;
        auto read = [](HeldReply *owner, int &out) -> QCoro::Task<void> { out = co_await guarded(owner, heldRead(owner)); };
        startDetached(read(second, value), "read");
        second->answer(4);
        QTRY_COMPARE(value, 4);
        second->~HeldReply();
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
