#include "screenshot/screen_capture_linux.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace vq::host {

ScreenRect QtScreenCapture::primaryDisplay()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect g = screen->geometry();
    return { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

ScreenRect QtScreenCapture::virtualScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect g = screen->virtualGeometry();
    return { g.left(), g.top(), g.left() + g.width(), g.top() + g.height() };
}

std::optional<std::string> QtScreenCapture::captureDataUrl(const ScreenRect &region)
{
    if (region.width() <= 0 || region.height() <= 0) {
        return std::nullopt;
    }
    QScreen *screen = QGuiApplication::screenAt(QPoint(region.left, region.top));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        return std::nullopt;
    }
    // Offsets are relative to the screen that is grabbed.
    const QPoint origin = screen->geometry().topLeft();
    const QPixmap pixels = screen->grabWindow(0, region.left - origin.x(), region.top - origin.y(), region.width(), region.height());
    if (pixels.isNull()) {
        return std::nullopt;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!pixels.save(&buffer, "PNG") || png.isEmpty()) {
        return std::nullopt;
    }
    return std::string(pngDataUrlPrefix) + png.toBase64().toStdString();
}

} // namespace vq::host
