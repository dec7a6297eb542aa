#pragma once

// The desktop's side of the tray on Linux, for tests: a private session bus, the notification
// area's watcher and the notification server, as another program on the desktop runs them.
#include "child_process.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

namespace vq::host::test {

inline const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// The notification area's watcher, as the desktop runs it.
// It runs on a thread of its own, as another program would: the item's calls to it block.
class FakeWatcher : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] QStringList registrations() const
    {
        QMutexLocker lock(&m_mutex);
        return m_registrations;
    }
    void addRegistration(const QString &service)
    {
        QMutexLocker lock(&m_mutex);
        m_registrations.append(service);
    }

    std::atomic<bool> hostRegistered = true;

private:
    mutable QMutex m_mutex;
    QStringList m_registrations;
};

class FakeWatcherAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)

public:
    explicit FakeWatcherAdaptor(FakeWatcher *watcher)
        : QDBusAbstractAdaptor(watcher)
        , m_watcher(watcher)
    { }
    [[nodiscard]] bool hostRegistered() const { return m_watcher->hostRegistered; }
    [[nodiscard]] QStringList items() const { return m_watcher->registrations(); }
    [[nodiscard]] int protocolVersion() const { return 0; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service)
    {
        m_watcher->addRegistration(service);
    }
    void RegisterStatusNotifierHost(const QString &service) { Q_UNUSED(service); }

private:
    FakeWatcher *m_watcher;
};

// The desktop's notification server.
struct Notification
{
    QString appName;
    QString summary;
    QString body;
};

class FakeNotifications : public QObject
{
    Q_OBJECT

public:
    [[nodiscard]] QList<Notification> received() const
    {
        QMutexLocker lock(&m_mutex);
        return m_received;
    }
    uint add(const Notification &notification)
    {
        QMutexLocker lock(&m_mutex);
        m_received.append(notification);
        return uint(m_received.size());
    }

private:
    mutable QMutex m_mutex;
    QList<Notification> m_received;
};

class FakeNotificationsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationsAdaptor(FakeNotifications *server)
        : QDBusAbstractAdaptor(server)
        , m_server(server)
    { }

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary, const QString &body,
        const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        return m_server->add({ appName, summary, body });
    }

private:
    FakeNotifications *m_server;
};

// A session bus of the test's own, on a socket in a temporary folder.
class PrivateBus
{
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            m_error = QStringLiteral("dbus-daemon is not installed");
            return false;
        }
        vq::test::endWithTheTest(m_daemon);
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:dir=") + m_folder.path() });
        while (m_daemon.state() != QProcess::NotRunning && !m_daemon.canReadLine()) {
            m_daemon.waitForReadyRead(10000);
        }
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty()) {
            m_error = QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
            return false;
        }
        return true;
    }

    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // A connection of its own, as another program on the desktop has.
    [[nodiscard]] QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(m_address, name); }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// The desktop side: a connection of its own, with a watcher (and a notification server) on
// it, answering on a thread of its own. Gone with it are its names on the bus.
struct Desktop
{
    Desktop(const QDBusConnection &connection, bool withWatcher)
        : bus(connection)
    {
        new FakeWatcherAdaptor(watcher.get());
        new FakeNotificationsAdaptor(notifications.get());
        watcher->moveToThread(&thread);
        notifications->moveToThread(&thread);
        context.moveToThread(&thread);
        thread.start();
        if (withWatcher) {
            bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), watcher.get(), QDBusConnection::ExportAdaptors);
            bus.registerService(watcherName);
        }
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), notifications.get(), QDBusConnection::ExportAdaptors);
        bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    ~Desktop()
    {
        bus.unregisterService(watcherName);
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        // Gone on their own thread, where the bus sees them go.
        QMetaObject::invokeMethod(
            &context,
            [this] {
                watcher.reset();
                notifications.reset();
            },
            Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus(bus.name());
    }

    QDBusConnection bus;
    std::unique_ptr<FakeWatcher> watcher = std::make_unique<FakeWatcher>();
    std::unique_ptr<FakeNotifications> notifications = std::make_unique<FakeNotifications>();
    QObject context;
    QThread thread;
};

inline QDBusMessage call(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface,
    const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    // The item answers on this thread: wait with its events running.
    return bus.call(message, QDBus::BlockWithGui);
}

inline QVariant busProperty(const QDBusConnection &bus, const QString &service, const QString &path, const QString &interface, const QString &name)
{
    const QDBusMessage reply = call(bus, service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        { interface, name });
    return reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst().value<QDBusVariant>().variant();
}

} // namespace vq::host::test
