#include "qml/notifications/notification_manager.h"
#include "suite_main.h"

#include "fake_clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace vq;
using vq::test::FakeClock;

namespace {

// Both of the manager's list models checked for consistency on every change.
struct ModelTesters {
    explicit ModelTesters(FlashNotificationManager &manager)
        : cards(manager.cards(), QAbstractItemModelTester::FailureReportingMode::QtTest)
        , toasts(manager.toasts(), QAbstractItemModelTester::FailureReportingMode::QtTest)
    {
    }
    QAbstractItemModelTester cards;
    QAbstractItemModelTester toasts;
};

} // namespace

class TestNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCardReplacesTheFirst()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);

        QPointer<TopNotification> first = manager.showTopSnackBar(5, QStringLiteral("m1"), QStringLiteral("t1"));
        first->markBuilt();
        QPointer<TopNotification> second = manager.showTopSnackBar(5, QStringLiteral("m2"), QStringLiteral("t2"));
        second->markBuilt();

        QCOMPARE(manager.currentCard(), second.data());
        QVERIFY(first->isClosed());
        QVERIFY(first->isLeaving());
        QVERIFY(!second->isLeaving());
        QCOMPARE(manager.cards()->rowCount(), 2); // the first is still leaving

        clock.advance(TopNotification::exitDuration);
        QTRY_VERIFY(first.isNull());
        QCOMPARE(manager.cards()->rowCount(), 1);
        QCOMPARE(manager.currentCard(), second.data());
    }

    void cardLeavesAfterItsSecondsAndFinishes()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        QPointer<TopNotification> card = manager.showTopSnackBar(3, QString(), QStringLiteral("t"));
        clock.advance(10s); // not built yet: its time has not started
        QVERIFY(!card->isLeaving());

        card->markBuilt();
        clock.advance(2999ms);
        QVERIFY(!card->isLeaving());
        clock.advance(1ms);
        QVERIFY(card->isLeaving());
        QSignalSpy finished(card.data(), &TopNotification::finished);
        clock.advance(TopNotification::exitDuration);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(manager.currentCard(), nullptr);
    }

    void cardClosedBeforeItWasBuiltLeavesAfterItsFirstFrame()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        QPointer<TopNotification> first = manager.showTopSnackBar(5, QString(), QStringLiteral("t1"));
        manager.showTopSnackBar(5, QString(), QStringLiteral("t2"));
        QVERIFY(first->isClosed());
        QVERIFY(!first->isLeaving());

        first->markBuilt();
        QVERIFY(!first->isLeaving());
        clock.advance(0ms);
        QVERIFY(first->isLeaving());
    }

    void tapRunsTheActionInsteadOfClosing_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::newRow("with onTap") << true;
        QTest::newRow("without onTap") << false;
    }
    void tapRunsTheActionInsteadOfClosing()
    {
        QFETCH(bool, withAction);
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        int taps = 0;
        TopNotification::Options options;
        options.actionLabel = QStringLiteral("查看");
        if (withAction) {
            options.onTap = [&taps] { ++taps; };
        }
        TopNotification *card = manager.showTopSnackBar(5, QStringLiteral("m"), QStringLiteral("t"), options);
        card->markBuilt();

        QCOMPARE(card->actionLabel(), withAction ? QStringLiteral("查看") : QString());
        card->tap();
        QCOMPARE(taps, withAction ? 1 : 0);
        QCOMPARE(card->isLeaving(), !withAction);
    }

    void toneChoosesDefaultIconUnlessOneIsGiven()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        TopNotification::Options warning;
        warning.tone = NotificationTone::warning;
        QCOMPARE(manager.showTopSnackBar(1, {}, QStringLiteral("t"), warning)->icon(), QStringLiteral("warning"));
        warning.icon = QStringLiteral("gavel");
        TopNotification *custom = manager.showTopSnackBar(1, {}, QStringLiteral("t"), warning);
        QCOMPARE(custom->icon(), QStringLiteral("gavel"));
        QCOMPARE(custom->discColor(), QColor::fromRgba(0xFFFEF1D6));
        QCOMPARE(notificationToneText(NotificationTone::error), QStringLiteral("NotificationTone.error"));
    }

    void toastsEachLastThreeSeconds()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        manager.showErrorToast(QStringLiteral("失败"));
        clock.advance(1s);
        manager.showInfoToast(QStringLiteral("完成"));
        QCOMPARE(manager.toasts()->rowCount(), 2);
        const QModelIndex first = manager.toasts()->index(0);
        QCOMPARE(first.data(ToastListModel::TextRole).toString(), QStringLiteral("失败"));
        QCOMPARE(first.data(ToastListModel::ErrorRole).toBool(), true);

        clock.advance(2s);
        QCOMPARE(manager.toasts()->rowCount(), 1);
        QCOMPARE(manager.toasts()->index(0).data(ToastListModel::TextRole).toString(), QStringLiteral("完成"));
        clock.advance(1s);
        QCOMPARE(manager.toasts()->rowCount(), 0);
    }
};

VQ_TEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
