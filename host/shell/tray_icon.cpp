#include "shell/tray_icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace vq::host {

SystemTrayIcon::SystemTrayIcon(QIcon icon, QObject *parent)
    : TrayIcon(parent)
    , m_icon(std::move(icon))
{ }

SystemTrayIcon::~SystemTrayIcon()
{
    remove();
}

bool SystemTrayIcon::add()
{
    if (m_tray) {
        return true;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    m_menu = std::make_unique<QMenu>();
    QObject::connect(m_menu->addAction(QStringLiteral("显示主窗口")), &QAction::triggered, this, &TrayIcon::showRequested);
    m_menu->addSeparator();
    // Queued: the window (and with it this icon) may be torn down in answer.
    QObject::connect(
        m_menu->addAction(QStringLiteral("退出砺言")), &QAction::triggered, this, &TrayIcon::exitRequested, Qt::QueuedConnection);

    m_tray = std::make_unique<QSystemTrayIcon>(m_icon);
    m_tray->setToolTip(QStringLiteral("砺言"));
    m_tray->setContextMenu(m_menu.get());
    QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            Q_EMIT showRequested();
        }
    });
    m_tray->show();
    return true;
}

void SystemTrayIcon::remove()
{
    if (m_tray) {
        m_tray->hide();
        m_tray.reset();
    }
    m_menu.reset();
}

void SystemTrayIcon::showBalloon(const QString &title, const QString &text)
{
    if (m_tray) {
        m_tray->showMessage(title, text, QSystemTrayIcon::Information);
    }
}

} // namespace vq::host
