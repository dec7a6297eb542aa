#pragma once

#include "utils/signal_wait.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>

namespace vq::test {

// Holds fake replies back until the test opens it. Open by default.
class Gate : public QObject
{
    Q_OBJECT

public:
    bool isOpen = true;
    int waiting = 0;

    void close() { isOpen = false; }
    // Only an opening emits: a second emission while the first one's queued resumption is still
    // on its way would resume the same waiter again after it has gone.
    void open()
    {
        if (isOpen) {
            return;
        }
        isOpen = true;
        Q_EMIT opened();
    }

    // Opens the gate and runs the event loop until every coroutine held at it has gone through
    // (they resume on the loop): a fixture calls it at its end, while what the waiters return to
    // is still alive, so that nothing the gate held back stays suspended, and leaked, once it goes.
    void release()
    {
        open();
        for (int round = 0; waiting > 0 && round < 100; ++round) {
            QCoreApplication::processEvents();
        }
    }

    QCoro::Task<void> pass();

Q_SIGNALS:
    void opened();
};

} // namespace vq::test
