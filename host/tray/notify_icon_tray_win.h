#pragma once

#include "shell/tray_icon.h"

#include <QIcon>

#include <memory>

namespace vq::host {

class NotifyIcon;

// The tray icon on Windows: the shell's notification area through our own Shell_NotifyIcon layer.
class NotifyIconTray final : public TrayIcon
{
    Q_OBJECT

public:
    explicit NotifyIconTray(const QIcon &icon, QObject *parent = nullptr);
    ~NotifyIconTray() override;

    bool add() override;
    void remove() override;
    void showBalloon(const QString &title, const QString &text) override;

private:
    std::unique_ptr<NotifyIcon> m_icon;
};

} // namespace vq::host
