#include "qml/notifications/notification_manager.h"
#include "suite_main.h"

#include "fake_clock.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace vq;
using vq::test::FakeClock;

Q_DECLARE_METATYPE(vq::NotificationTone)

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

        // The replaced card's exit: 120 ms.
        clock.advance(119ms);
        QVERIFY(!first->isFinished());
        clock.advance(1ms);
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
        clock.advance(119ms);
        QCOMPARE(finished.count(), 0);
        clock.advance(1ms);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(manager.currentCard(), nullptr);
    }

    // A card held (its action has the keyboard focus) outlasts its time, and leaves as it is let
    // go past it; let go within its time, it leaves at its time. A newer card still closes it.
    void heldCardStaysUntilLetGo()
    {
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        QPointer<TopNotification> card = manager.showTopSnackBar(3, QString(), QStringLiteral("t"), {.actionLabel = QStringLiteral("查看"), .onTap = [] {}});
        card->markBuilt();
        card->setHeld(true);
        clock.advance(10s);
        QVERIFY(!card->isLeaving());
        card->setHeld(false);
        QVERIFY(card->isLeaving());

        QPointer<TopNotification> brief = manager.showTopSnackBar(3, QString(), QStringLiteral("t2"));
        brief->markBuilt();
        brief->setHeld(true);
        clock.advance(1s);
        brief->setHeld(false);
        QVERIFY(!brief->isLeaving());
        clock.advance(2s);
        QVERIFY(brief->isLeaving());

        QPointer<TopNotification> held = manager.showTopSnackBar(3, QString(), QStringLiteral("t3"));
        held->markBuilt();
        held->setHeld(true);
        manager.showTopSnackBar(3, QString(), QStringLiteral("t4"))->markBuilt();
        QVERIFY(held->isLeaving());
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

    void toneChoosesColoursAndDefaultIcon_data()
    {
        QTest::addColumn<NotificationTone>("tone");
        QTest::addColumn<QColor>("disc");
        QTest::addColumn<QColor>("iconColour");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("text");
        QTest::newRow("info") << NotificationTone::info << QColor::fromRgba(0xFFFAEFEB) << QColor::fromRgba(0xFFB0512E) << "info"
                              << "NotificationTone.info";
        QTest::newRow("success") << NotificationTone::success << QColor::fromRgba(0xFFE4F3EA) << QColor::fromRgba(0xFF0A6E3A)
                                 << "check_circle" << "NotificationTone.success";
        QTest::newRow("warning") << NotificationTone::warning << QColor::fromRgba(0xFFFEF1D6) << QColor::fromRgba(0xFFA0470A)
                                 << "warning" << "NotificationTone.warning";
        QTest::newRow("error") << NotificationTone::error << QColor::fromRgba(0xFFFEECEC) << QColor::fromRgba(0xFFB91C1C) << "error"
                               << "NotificationTone.error";
    }
    // Each tone's disc and icon colours and default icon; a given icon replaces the default only.
    void toneChoosesColoursAndDefaultIcon()
    {
        QFETCH(NotificationTone, tone);
        QFETCH(QColor, disc);
        QFETCH(QColor, iconColour);
        QFETCH(QString, icon);
        QFETCH(QString, text);
        FakeClock clock;
        FlashNotificationManager manager(clock);
        const ModelTesters testers(manager);
        TopNotification::Options options;
        options.tone = tone;
        TopNotification *card = manager.showTopSnackBar(1, {}, QStringLiteral("t"), options);
        QCOMPARE(card->discColor(), disc);
        QCOMPARE(card->iconColor(), iconColour);
        QCOMPARE(card->icon(), icon);
        QCOMPARE(int(card->qmlTone()), int(tone));
        QCOMPARE(notificationToneText(tone), text);
        options.icon = QStringLiteral("gavel");
        TopNotification *custom = manager.showTopSnackBar(1, {}, QStringLiteral("t"), options);
        QCOMPARE(custom->icon(), QStringLiteral("gavel"));
        QCOMPARE(custom->discColor(), disc);
        QCOMPARE(custom->iconColor(), iconColour);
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
