#include "suite_main.h"
#include "utils/signal_wait.h"

#include <QTest>

#include <optional>

using namespace vq;

namespace {

// A dialog's owner: the answer comes as a signal, or the owner goes away unanswered.
class Asker : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void answered(bool yes);
};

struct Outcome {
    bool resumed = false;
    std::optional<bool> answer;
};

QCoro::Task<void> ask(Asker *asker, Outcome &outcome)
{
    outcome.answer = co_await waitForSignalValueOrDestroyed<bool>(asker, &Asker::answered);
    outcome.resumed = true;
}

} // namespace

class TestSignalWait : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The waiter resumes with the first answer; an owner that goes away unanswered resumes it with
    // none, so no coroutine is left suspended for ever.
    void valueOrDestroyed()
    {
        auto asker = std::make_unique<Asker>();
        Outcome answered;
        startDetached(ask(asker.get(), answered), "test ask");
        QVERIFY(!answered.resumed);
        Q_EMIT asker->answered(true);
        Q_EMIT asker->answered(false);
        QTRY_VERIFY(answered.resumed);
        QCOMPARE(answered.answer, std::optional<bool>(true));

        Outcome abandoned;
        startDetached(ask(asker.get(), abandoned), "test ask");
        asker.reset();
        QTRY_VERIFY(abandoned.resumed);
        QCOMPARE(abandoned.answer, std::nullopt);
    }
};

VQ_TEST_GUILESS_MAIN(TestSignalWait)
#include "tst_signal_wait.moc"
