#pragma once

#include <QObject>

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
    void open()
    {
        isOpen = true;
        Q_EMIT opened();
    }

    QCoro::Task<void> pass()
    {
        if (isOpen) {
            co_return;
        }
        ++waiting;
        co_await qCoro(this, &Gate::opened);
        --waiting;
    }

Q_SIGNALS:
    void opened();
};

} // namespace vq::test
