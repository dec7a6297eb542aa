#pragma once

#include <QObject>
#include <QString>

namespace vq::host {

// The notification-area icon with its menu and balloon.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the icon; false when the desktop has no notification area (nothing is shown then).
    virtual bool add() = 0;
    virtual void remove() = 0;
    virtual void showBalloon(const QString &title, const QString &text) = 0;

Q_SIGNALS:
    // A click or double click on the icon, or the menu's "显示主窗口".
    void showRequested();
    // The menu's "退出砺言".
    void exitRequested();
};

} // namespace vq::host
