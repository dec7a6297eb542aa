#include "suite_main.h"
#include "utils/command.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace vq;

namespace {

// An action that suspends until the test releases it.
class CommandGate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};

} // namespace

class TestCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reentryIsDroppedAndNotifiesTwice()
    {
        CommandGate gate;
        int runs = 0;
        Command1<int, int> command([&](int argument) -> QCoro::Task<Result<int>> {
            ++runs;
            co_await qCoro(&gate, &CommandGate::opened);
            co_return Result<int>::ok(argument * 2);
        });
        QSignalSpy changed(&command, &Command::changed);

        auto first = command.execute(21);
        QVERIFY(command.running());
        QVERIFY(!command.result().has_value());
        auto second = command.execute(99); // dropped, argument lost
        QCOMPARE(runs, 1);
        QCOMPARE(changed.count(), 1);

        gate.open();
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!command.running());
        QVERIFY(command.completed());
        QCOMPARE(command.result()->value(), 42);
    }

    void errorResultEndsNotRunning()
    {
        Command0<int> command([]() -> QCoro::Task<Result<int>> { co_return Result<int>::error(StateException(QStringLiteral("x"))); });
        command.execute();
        QVERIFY(!command.running());
        QVERIFY(command.error());
        QVERIFY(!command.completed());
    }

    void thrownExceptionPropagatesAndLeavesNoResult()
    {
        Command0<int> command([]() -> QCoro::Task<Result<int>> {
            throw StateException(QStringLiteral("boom"));
            co_return Result<int>::ok(1);
        });
        QSignalSpy changed(&command, &Command::changed);
        bool caught = false;
        [](Command0<int> &c, bool &flag) -> QCoro::Task<void> {
            try {
                co_await c.execute();
            } catch (const StateException &) {
                flag = true;
            }
        }(command, caught);
        QVERIFY(caught);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!command.running());
        QVERIFY(!command.result().has_value());
        QVERIFY(!command.error());
    }

    void clearResultNotifiesEvenWhenIdle()
    {
        Command0<int> command([]() -> QCoro::Task<Result<int>> { co_return Result<int>::ok(1); });
        QSignalSpy changed(&command, &Command::changed);
        command.clearResult();
        QCOMPARE(changed.count(), 1);
        QVERIFY(!command.result().has_value());

        command.execute();
        QVERIFY(command.completed());
        command.clearResult();
        QVERIFY(!command.completed());
        QCOMPARE(changed.count(), 4);
    }
};

VQ_TEST_GUILESS_MAIN(TestCommand)
#include "tst_command.moc"
