#include "app_info/app_info.h"
#include "suite_main.h"

#include "await_task.h"
#include "fake_clock.h"
#include "utils/exceptions.h"

#include <QCoro/QCoroSignal>
#include <QTest>

using namespace vq;
using namespace std::chrono_literals;

namespace {
class AppInfoGate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(); }
Q_SIGNALS:
    void opened();
};
} // namespace

class TestAppInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void packageInfo_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("buildNumber");
        QTest::newRow("valid, trimmed") << " 1.2.3 " << " 7 " << "com.tesvard.vasterquill" << "" << qint64(7);
        QTest::newRow("blank version") << "   " << "7" << "p" << "Package version is empty" << qint64(0);
        QTest::newRow("empty build") << "1.0" << " " << "p" << "Package build number is empty" << qint64(0);
        QTest::newRow("letter in build") << "1.0" << "7a" << "p" << "Package build number is not numeric" << qint64(0);
        QTest::newRow("empty package") << "1.0" << "7" << "" << "Package name is empty" << qint64(0);
        QTest::newRow("version checked first") << "" << "x" << "" << "Package version is empty" << qint64(0);
    }

    void packageInfo()
    {
        QFETCH(QString, version);
        QFETCH(QString, build);
        QFETCH(QString, package);
        QFETCH(QString, error);
        QFETCH(qint64, buildNumber);
        try {
            const AppInfoSnapshot snapshot = appInfoFromPackageInfo({package, version, build});
            QVERIFY2(error.isEmpty(), "expected a format error");
            QCOMPARE(snapshot.version, version.trimmed());
            QCOMPARE(snapshot.buildNumber, buildNumber);
            QCOMPARE(snapshot.buildNumberText, build.trimmed());
            QCOMPARE(snapshot.platform, QStringLiteral("windows"));
            QCOMPARE(snapshot.distribution, QStringLiteral("windows_exe"));
        } catch (const FormatException &e) {
            QCOMPARE(e.message(), error);
        }
    }

    void concurrentCallersShareOneLoad()
    {
        AppInfoGate gate;
        int loads = 0;
        PlatformAppDeviceInfoProvider provider([&]() -> QCoro::Task<AppDeviceInfo> {
            ++loads;
            co_await qCoro(&gate, &AppInfoGate::opened);
            co_return AppDeviceInfo{{{QStringLiteral("device_model"), QStringLiteral("X1")}}};
        });
        std::optional<AppDeviceInfo> a;
        std::optional<AppDeviceInfo> b;
        auto wait = [](AppDeviceInfoProvider &p, std::optional<AppDeviceInfo> &out) -> QCoro::Task<void> { out = co_await p.getDeviceInfo(); };
        wait(provider, a);
        wait(provider, b);
        QCOMPARE(loads, 1);
        gate.open();
        QTRY_VERIFY(a && b);
        QCOMPARE(a->properties.value(QStringLiteral("device_model")), QStringLiteral("X1"));
        QCOMPARE(*a, *b);
        QCOMPARE(*vq::test::awaitTask(provider.getDeviceInfo()), *a);
        QCOMPARE(loads, 1);
    }

    void failedLoadGivesEmptyRecord()
    {
        PlatformAppDeviceInfoProvider provider([]() -> QCoro::Task<AppDeviceInfo> {
            throw std::runtime_error("no device");
            co_return AppDeviceInfo{};
        });
        QVERIFY(vq::test::awaitTask(provider.getDeviceInfo())->isEmpty());
    }

    void slowLoadGivesEmptyRecordAfter500ms()
    {
        vq::test::FakeClock clock;
        AppInfoGate gate;
        PlatformAppDeviceInfoProvider provider([&]() -> QCoro::Task<AppDeviceInfo> {
            co_await qCoro(&gate, &AppInfoGate::opened);
            co_return AppDeviceInfo{{{QStringLiteral("os"), QStringLiteral("17")}}};
        });
        std::optional<AppDeviceInfo> quick;
        [](AppDeviceInfoProvider &p, Clock &c, std::optional<AppDeviceInfo> &out) -> QCoro::Task<void> {
            out = co_await bestEffortAppDeviceInfo(p, c);
        }(provider, clock, quick);
        // The limit is a timer of the clock: still pending 1 ms before its end.
        QCOMPARE(clock.activeTimerCount(), 1);
        clock.advance(499ms);
        QCOMPARE(clock.activeTimerCount(), 1);
        clock.advance(1ms);
        QCOMPARE(clock.activeTimerCount(), 0);
        QTRY_VERIFY(quick.has_value());
        QVERIFY(quick->isEmpty());

        // The load went on and is remembered.
        gate.open();
        QTRY_COMPARE(vq::test::awaitTask(provider.getDeviceInfo())->properties.value(QStringLiteral("os")), QStringLiteral("17"));
    }
};

VQ_TEST_GUILESS_MAIN(TestAppInfo)
#include "tst_app_info.moc"
