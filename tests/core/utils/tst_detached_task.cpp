#include "suite_main.h"
#include "utils/detached_task.h"
#include "utils/exceptions.h"
#include "utils/type_error.h"

#include "log_capture.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

using namespace vq;
using namespace vq::test;

namespace {

// Suspends a task until the test releases it.
class DetachGate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
    void finished();
};

enum class Throw { Nothing, StdException, OwnException, TypeErrorValue, Int };

void raise(Throw what)
{
    switch (what) {
    case Throw::Nothing:
        return;
    case Throw::StdException:
        throw std::runtime_error("plain failure");
    case Throw::OwnException:
        throw StateException(QStringLiteral("own failure"));
    case Throw::TypeErrorValue:
        throw TypeError(QStringLiteral("reply: \"point\" must be an integer"));
    case Throw::Int:
        throw 42;
    }
}

QCoro::Task<int> failingTask(DetachGate *gate, bool suspend, Throw what)
{
    if (suspend) {
        co_await qCoro(gate, &DetachGate::opened);
    }
    raise(what);
    Q_EMIT gate->finished();
    co_return 1;
}

} // namespace

class TestDetachedTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A dropped task keeps what it throws for an awaiter that never comes; a detached one logs it,
    // whatever it is, both before its first suspension and after it.
    void everyFailureIsLogged_data()
    {
        QTest::addColumn<bool>("suspend");
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("logged");
        for (const bool suspend : {false, true}) {
            const char *when = suspend ? "after a wait" : "at once";
            QTest::addRow("std::exception %s", when) << suspend << int(Throw::StdException) << QStringLiteral("plain failure");
            QTest::addRow("own exception %s", when) << suspend << int(Throw::OwnException) << QStringLiteral("Bad state: own failure");
            QTest::addRow("TypeError %s", when) << suspend << int(Throw::TypeErrorValue)
                                                << QStringLiteral("TypeError: reply: \"point\" must be an integer");
            QTest::addRow("anything else %s", when) << suspend << int(Throw::Int) << QStringLiteral("unknown error");
        }
    }
    void everyFailureIsLogged()
    {
        QFETCH(bool, suspend);
        QFETCH(int, what);
        QFETCH(QString, logged);
        LogCapture logs;
        DetachGate gate;
        startDetached(failingTask(&gate, suspend, Throw(what)), "the test's task");
        if (suspend) {
            QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
            gate.open();
        }
        QTRY_COMPARE(logs.linesOf(QStringLiteral("vq.DetachedTask")).size(), 1);
        const LogLine line = logs.linesOf(QStringLiteral("vq.DetachedTask")).first();
        QCOMPARE(line.type, QtCriticalMsg);
        QVERIFY2(line.message.contains(QStringLiteral("the test's task")), qPrintable(line.message));
        QVERIFY2(line.message.contains(logged), qPrintable(line.message));
    }

    // A task that succeeds runs to its end and logs nothing.
    void successRunsToItsEnd()
    {
        LogCapture logs;
        DetachGate gate;
        QSignalSpy finished(&gate, &DetachGate::finished);
        startDetached(failingTask(&gate, true, Throw::Nothing), "the test's task");
        QVERIFY(finished.isEmpty());
        gate.open();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(logs.linesOf(QStringLiteral("vq.DetachedTask")).isEmpty());
    }
};

VQ_TEST_GUILESS_MAIN(TestDetachedTask)
#include "tst_detached_task.moc"
