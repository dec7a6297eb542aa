#include "copilot/home/home_relay_guard.h"
#include "suite_main.h"

#include "gated_home_relay.h"

#include "utils/detached_task.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;

using FakeRelay = test::GatedHomeRelay;

class TestHomeRelayGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesByGuardAndPhone_data()
    {
        QTest::addColumn<bool>("beforeRelay");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<QString>("message");
        QTest::newRow("interview") << false << false << QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发。");
        QTest::newRow("interview, phone")
            << false << true << QStringLiteral("正在转发到手机。在这台电脑上开始面试会先停止转发，手机上正在进行的面试会断开。");
        QTest::newRow("relay") << true << false << QStringLiteral("笔试截图转发和面试转发不能同时进行。继续会先停止首页的面试转发。");
        QTest::newRow("relay, phone")
            << true << true << QStringLiteral("笔试截图转发和面试转发不能同时进行。继续会先停止面试转发，手机上正在进行的面试会断开。");
    }
    void messagesByGuardAndPhone()
    {
        QFETCH(bool, beforeRelay);
        QFETCH(bool, phone);
        QFETCH(QString, message);
        FakeRelay relay;
        relay.phone = phone;
        HomeRelayGuard guard(&relay);
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        QSignalSpy decided(&guard, &HomeRelayGuard::decided);
        guard.check(beforeRelay);
        QVERIFY(asked.size() == 1 || asked.wait(2000));
        QCOMPARE(guard.message(), message);
        guard.answer(false);
        QVERIFY(decided.size() == 1 || decided.wait(2000));
        QCOMPARE(decided.at(0).at(0).toBool(), false);
        QCOMPARE(relay.stops, 0);
    }

    // The relay goes only at the application's end, but a screen may still be asking then: the
    // answer that comes after the relay has gone stops nothing, not even a relay made since at its
    // address, and decides nothing.
    void aRelayGoneWhileAskingIsNotStopped()
    {
        alignas(FakeRelay) unsigned char storage[sizeof(FakeRelay)];
        auto *relay = new (storage) FakeRelay;
        HomeRelayGuard guard(relay);
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        QSignalSpy decided(&guard, &HomeRelayGuard::decided);
        guard.check(false);
        QVERIFY(asked.size() == 1 || asked.wait(2000));
        relay->~FakeRelay();
        auto *later = new (storage) FakeRelay;
        guard.answer(true);
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
        QCOMPARE(later->stops, 0);
        QCOMPARE(decided.size(), 0);
        later->~FakeRelay();
    }

    // Without the guard to ask through, or once the asking screen has gone, the answer is no at
    // once, and nobody is asked.
    void askingWithoutAGuardOrAScreenAnswersNo_data()
    {
        QTest::addColumn<bool>("withGuard");
        QTest::newRow("no guard") << false;
        QTest::newRow("no screen") << true;
    }
    void askingWithoutAGuardOrAScreenAnswersNo()
    {
        QFETCH(bool, withGuard);
        FakeRelay relay;
        HomeRelayGuard guard(&relay);
        QObject screen;
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        auto answer = std::make_shared<std::optional<bool>>();
        auto ask = [](QPointer<HomeRelayGuard> through, QPointer<QObject> context, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            const bool yes = co_await askThroughGuard(through, context, QStringLiteral("正在转发到手机。"));
            *out = yes;
        };
        startDetached(ask(withGuard ? &guard : nullptr, withGuard ? nullptr : &screen, answer), "ask");
        QCOMPARE(*answer, std::optional<bool>(false));
        QCOMPARE(asked.size(), 0);
    }

    // The screen that asked goes with its dialog still open: the answer is no, and the relay runs on.
    void aScreenGoneWhileAskingAnswersNo()
    {
        FakeRelay relay;
        HomeRelayGuard guard(&relay);
        auto screen = std::make_unique<QObject>();
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        auto answer = std::make_shared<std::optional<bool>>();
        const QPointer<HomeRelayGuard> through(&guard);
        const QPointer<QObject> context(screen.get());
        HomeRelayConfirm confirm = [through, context](QString message) { return askThroughGuard(through, context, std::move(message)); };
        auto run = [](HomeRelayController *target, HomeRelayConfirm ask, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            QCoro::Task<bool> checking = ensureHomeRelayStoppedBeforeLocalInterview(target, std::move(ask));
            const bool mayStart = co_await std::move(checking);
            *out = mayStart;
        };
        startDetached(run(&relay, confirm, answer), "local interview");
        QVERIFY(asked.size() == 1 || asked.wait(2000));
        screen.reset();
        QTRY_COMPARE(*answer, std::optional<bool>(false));
        QCOMPARE(relay.stops, 0);
        QVERIFY(relay.relaying);
    }

    void noRelayAnswersYesWithoutAsking_data()
    {
        QTest::addColumn<bool>("withController");
        QTest::newRow("no controller") << false;
        QTest::newRow("not relaying") << true;
    }
    void noRelayAnswersYesWithoutAsking()
    {
        QFETCH(bool, withController);
        FakeRelay relay;
        relay.relaying = false;
        HomeRelayGuard guard(withController ? &relay : nullptr);
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        QSignalSpy decided(&guard, &HomeRelayGuard::decided);
        guard.check(false);
        QVERIFY(decided.size() == 1 || decided.wait(2000));
        QCOMPARE(decided.at(0).at(0).toBool(), true);
        QCOMPARE(asked.size(), 0);
    }

    // A relay that is still stopping counts as active; yes waits for the stop before answering.
    void yesWaitsForTheStop()
    {
        FakeRelay relay;
        relay.stopping.close();
        HomeRelayGuard guard(&relay);
        QSignalSpy asked(&guard, &HomeRelayGuard::confirmationNeeded);
        QSignalSpy decided(&guard, &HomeRelayGuard::decided);
        guard.check(true);
        QVERIFY(asked.size() == 1 || asked.wait(2000));
        guard.answer(true);
        QVERIFY(QTest::qWaitFor([&] { return relay.stopping.waiting == 1; }, 2000));
        QCOMPARE(decided.size(), 0);
        relay.stopping.open();
        QVERIFY(decided.size() == 1 || decided.wait(2000));
        QCOMPARE(decided.at(0).at(0).toBool(), true);
        QCOMPARE(relay.stops, 1);
        QVERIFY(!relay.relaying);
    }
};

VQ_TEST_GUILESS_MAIN(TestHomeRelayGuard)
#include "tst_home_relay_guard.moc"
