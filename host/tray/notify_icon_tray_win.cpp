#include "tray/notify_icon_tray_win.h"

#include "tray/notify_icon_win.h"

#include <QImage>
#include <QPixmap>

namespace vq::host {

NotifyIconTray::NotifyIconTray(const QIcon &icon, QObject *parent)
    : TrayIcon(parent)
{
    std::vector<NotifyIcon::Image> images;
    for (const QSize &size : icon.availableSizes()) {
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        NotifyIcon::Image converted { image.width(), image.height(), {} };
        converted.pixels.reserve(size_t(image.width()) * size_t(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            converted.pixels.insert(converted.pixels.end(), line, line + image.width());
        }
        images.push_back(std::move(converted));
    }
    NotifyIcon::Callbacks callbacks;
    callbacks.showRequested = [this] { Q_EMIT showRequested(); };
    // Queued: the window (and with it this icon) may be torn down in answer.
    callbacks.exitRequested = [this] { QMetaObject::invokeMethod(this, &TrayIcon::exitRequested, Qt::QueuedConnection); };
    m_icon = std::make_unique<NotifyIcon>(std::move(images), L"砺言", std::move(callbacks));
}

NotifyIconTray::~NotifyIconTray() = default;

bool NotifyIconTray::add()
{
    return m_icon->add();
}

void NotifyIconTray::remove()
{
    m_icon->remove();
}

void NotifyIconTray::showBalloon(const QString &title, const QString &text)
{
    m_icon->showBalloon(title.toStdWString(), text.toStdWString());
}

} // namespace vq::host
