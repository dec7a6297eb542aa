#pragma once

#include "shell/tray_icon.h"

#include <QDBusConnection>
#include <QIcon>

#include <memory>

class QDBusServiceWatcher;

namespace vq::host {

class StatusNotifierItemObject;
class StatusNotifierMenuObject;

// The tray icon on Linux desktops, as a status notifier item of our own on the session bus: the
// desktop's watcher learns of it, its host draws the icon and the menu (over dbusmenu) and sends
// clicks back; balloons are desktop notifications. No widgets involved.
class StatusNotifierTrayIcon final : public TrayIcon
{
    Q_OBJECT

public:
    explicit StatusNotifierTrayIcon(QIcon icon, QObject *parent = nullptr);
    // On the given bus instead of the session bus (tests run a bus of their own).
    StatusNotifierTrayIcon(QIcon icon, const QDBusConnection &bus, QObject *parent = nullptr);
    ~StatusNotifierTrayIcon() override;

    // False when no notification area watches for items, or none of its hosts draws them.
    bool add() override;
    void remove() override;
    void showBalloon(const QString &title, const QString &text) override;

    // The bus name the item is known by while it is shown.
    [[nodiscard]] QString serviceName() const;

private:
    [[nodiscard]] bool notificationAreaPresent() const;
    void registerWithWatcher();

    QIcon m_icon;
    QDBusConnection m_bus;
    std::unique_ptr<StatusNotifierItemObject> m_item;
    std::unique_ptr<StatusNotifierMenuObject> m_menu;
    std::unique_ptr<QDBusServiceWatcher> m_watcherWatch;
};

} // namespace vq::host
