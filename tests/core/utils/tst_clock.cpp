// The system clock's monotonic time, read in milliseconds and in microseconds.
#include "suite_main.h"
#include "utils/clock.h"

#include <QTest>

using namespace vq;

class TestClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both readings tell the same time: the microseconds fall between two millisecond readings
    // taken around them.
    void microsecondsAgreeWithMilliseconds()
    {
        SystemClock clock;
        // What is measured here is real time itself: some of it passes first.
        QTRY_VERIFY(clock.elapsedMs() >= 3);
        const qint64 before = clock.elapsedMs();
        const qint64 micro = clock.elapsedUs();
        const qint64 after = clock.elapsedMs();
        QVERIFY2(micro >= before * 1000 && micro < (after + 1) * 1000,
                 qPrintable(QStringLiteral("%1 µs between %2 ms and %3 ms").arg(micro).arg(before).arg(after)));
    }
};

VQ_TEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
