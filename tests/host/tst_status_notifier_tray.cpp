// The tray icon on Linux desktops, seen from the desktop's side on a private session bus: the
// notification area's watcher learns of the item, reads its icon and menu, and sends clicks back;
// balloons arrive as desktop notifications.
#include "suite_main.h"
#include "tray/status_notifier_tray_linux.h"
#include "tray/status_notifier_types_linux.h"

#include "status_notifier_fakes.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace vq::host;
using namespace vq::host::test;

namespace {

QIcon programIcon()
{
    QIcon icon;
    for (const int side : { 16, 32 }) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(0x12, 0x34, 0x56, 0x80));
        image.setPixel(0, 0, qRgba(0xff, 0x00, 0x00, 0xff));
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

class TestStatusNotifierTray : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    int m_connections = 0;

    std::unique_ptr<Desktop> desktop(bool withWatcher = true)
    {
        return std::make_unique<Desktop>(m_bus.connect(QStringLiteral("desktop-%1").arg(++m_connections)), withWatcher);
    }

    QDBusConnection programBus() { return m_bus.connect(QStringLiteral("program-%1").arg(++m_connections)); }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_bus.start()) {
            QSKIP(qPrintable(m_bus.error()));
        }
        registerStatusNotifierTypes();
    }

    void addedIconIsRegisteredWithTheWatcherUnderItsOwnName()
    {
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QVERIFY(tray.add());
        const QString name = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
        QCOMPARE(tray.serviceName(), name);
        QTRY_COMPARE(side->watcher->registrations(), QStringList { name });
        QVERIFY(side->bus.interface()->isServiceRegistered(name));
        QVERIFY(tray.add());
        QCOMPARE(side->watcher->registrations().size(), 1);

        tray.remove();
        QVERIFY(!side->bus.interface()->isServiceRegistered(name));
        tray.remove();
        QVERIFY(tray.add());
        QTRY_COMPARE(side->watcher->registrations().size(), 2);
        QVERIFY(side->bus.interface()->isServiceRegistered(name));
    }

    void noIconWithoutANotificationArea_data()
    {
        QTest::addColumn<bool>("watcher");
        QTest::addColumn<bool>("host");
        QTest::newRow("no watcher") << false << true;
        QTest::newRow("a watcher without a host") << true << false;
    }

    void noIconWithoutANotificationArea()
    {
        QFETCH(bool, watcher);
        QFETCH(bool, host);
        auto side = desktop(watcher);
        side->watcher->hostRegistered = host;
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QVERIFY(!tray.add());
        QVERIFY(!side->bus.interface()->isServiceRegistered(tray.serviceName()));
        tray.showBalloon(QStringLiteral("标题"), QStringLiteral("正文"));
        QVERIFY(side->notifications->received().isEmpty());
    }

    void itemDescribesTheProgramAndItsIcon()
    {
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QVERIFY(tray.add());
        const QString item = QStringLiteral("org.kde.StatusNotifierItem");
        auto read = [&](const QString &name) { return busProperty(side->bus, tray.serviceName(), QStringLiteral("/StatusNotifierItem"), item, name); };
        QCOMPARE(read(QStringLiteral("Title")).toString(), QStringLiteral("砺言"));
        QCOMPARE(read(QStringLiteral("Status")).toString(), QStringLiteral("Active"));
        QCOMPARE(read(QStringLiteral("Category")).toString(), QStringLiteral("ApplicationStatus"));
        QCOMPARE(read(QStringLiteral("ItemIsMenu")).toBool(), false);
        QCOMPARE(read(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));
        QCOMPARE(qdbus_cast<DBusToolTip>(read(QStringLiteral("ToolTip"))).title, QStringLiteral("砺言"));

        const auto images = qdbus_cast<DBusImageList>(read(QStringLiteral("IconPixmap")));
        QCOMPARE(images.size(), 2);
        for (const DBusImage &image : images) {
            QVERIFY(image.width == 16 || image.width == 32);
            QCOMPARE(image.height, image.width);
            QCOMPARE(image.pixels.size(), image.width * image.height * 4);
            // Alpha, red, green, blue, each pixel in that order, not premultiplied.
            QCOMPARE(image.pixels.left(4), QByteArray::fromHex("ffff0000"));
            QCOMPARE(image.pixels.mid(4, 4), QByteArray::fromHex("80123456"));
        }
    }

    void clickOnTheIconAsksForTheWindow()
    {
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QSignalSpy shown(&tray, &TrayIcon::showRequested);
        QSignalSpy exited(&tray, &TrayIcon::exitRequested);
        QVERIFY(tray.add());
        const QDBusMessage reply = call(side->bus, tray.serviceName(), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"), { 10, 20 });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(exited.size(), 0);
    }

    void menuOffersShowAndExit()
    {
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QVERIFY(tray.add());
        const QString menu = QStringLiteral("com.canonical.dbusmenu");
        const QDBusMessage reply = call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu, QStringLiteral("GetLayout"),
            { 0, -1, QStringList() });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments().size(), 2);
        const auto root = qdbus_cast<DBusMenuLayoutItem>(reply.arguments().at(1));
        QCOMPARE(root.id, 0);
        QCOMPARE(root.children.size(), 3);
        QCOMPARE(root.children.at(0).properties.value(QStringLiteral("label")).toString(), QStringLiteral("显示主窗口"));
        QCOMPARE(root.children.at(1).properties.value(QStringLiteral("type")).toString(), QStringLiteral("separator"));
        QCOMPARE(root.children.at(2).properties.value(QStringLiteral("label")).toString(), QStringLiteral("退出砺言"));

        // Asked for the root alone, or for the labels only.
        const auto shallow = qdbus_cast<DBusMenuLayoutItem>(
            call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu, QStringLiteral("GetLayout"), { 0, 0, QStringList() })
                .arguments()
                .at(1));
        QVERIFY(shallow.children.isEmpty());
        const auto labels = qdbus_cast<DBusMenuItemList>(call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu,
            QStringLiteral("GetGroupProperties"), { QVariant::fromValue(QList<int> { root.children.at(1).id, root.children.at(2).id, 99 }),
                                                      QStringList { QStringLiteral("label") } })
                                                         .arguments()
                                                         .at(0));
        QCOMPARE(labels.size(), 2);
        QVERIFY(labels.at(0).properties.isEmpty());
        QCOMPARE(labels.at(1).properties, (QVariantMap { { QStringLiteral("label"), QStringLiteral("退出砺言") } }));
    }

    void menuItemsActWhenClicked_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("shows");
        QTest::addColumn<int>("exits");
        QTest::newRow("show clicked") << 0 << QStringLiteral("clicked") << 1 << 0;
        QTest::newRow("exit clicked") << 2 << QStringLiteral("clicked") << 0 << 1;
        QTest::newRow("exit hovered") << 2 << QStringLiteral("hovered") << 0 << 0;
        QTest::newRow("separator clicked") << 1 << QStringLiteral("clicked") << 0 << 0;
    }

    void menuItemsActWhenClicked()
    {
        QFETCH(int, item);
        QFETCH(QString, event);
        QFETCH(int, shows);
        QFETCH(int, exits);
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QSignalSpy shown(&tray, &TrayIcon::showRequested);
        QSignalSpy exited(&tray, &TrayIcon::exitRequested);
        QVERIFY(tray.add());
        const QString menu = QStringLiteral("com.canonical.dbusmenu");
        const auto root = qdbus_cast<DBusMenuLayoutItem>(
            call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu, QStringLiteral("GetLayout"), { 0, -1, QStringList() })
                .arguments()
                .at(1));
        QCOMPARE(root.children.size(), 3);
        const QDBusMessage reply = call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu, QStringLiteral("Event"),
            { root.children.at(item).id, event, QVariant::fromValue(QDBusVariant(QString())), 0u });
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // A round trip more, so anything the event posted has run.
        call(side->bus, tray.serviceName(), QStringLiteral("/MenuBar"), menu, QStringLiteral("AboutToShow"), { 0 });
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), shows);
        QCOMPARE(exited.size(), exits);
    }

    void restartedNotificationAreaLearnsOfTheIconAgain()
    {
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        {
            auto first = desktop();
            QVERIFY(tray.add());
            QTRY_COMPARE(first->watcher->registrations().size(), 1);
        }
        auto second = desktop();
        QTRY_COMPARE(second->watcher->registrations(), QStringList { tray.serviceName() });
    }

    void balloonIsADesktopNotification()
    {
        auto side = desktop();
        StatusNotifierTrayIcon tray(programIcon(), programBus());
        QVERIFY(tray.add());
        tray.showBalloon(QStringLiteral("砺言仍在后台运行"), QStringLiteral("点击托盘图标可恢复窗口。"));
        QTRY_COMPARE(side->notifications->received().size(), 1);
        const Notification notification = side->notifications->received().front();
        QCOMPARE(notification.appName, QStringLiteral("砺言"));
        QCOMPARE(notification.summary, QStringLiteral("砺言仍在后台运行"));
        QCOMPARE(notification.body, QStringLiteral("点击托盘图标可恢复窗口。"));
    }
};

VQ_TEST_MAIN(TestStatusNotifierTray)
#include "tst_status_notifier_tray.moc"
