#include "qr_code_item.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace vq {

namespace {

constexpr int quietZoneModules = 4;

} // namespace

QImage renderQrCode(const QString &text, int pixelSize)
{
    const QrMatrix matrix = QrMatrix::encode(text);
    if (matrix.isEmpty() || pixelSize <= 0) {
        return {};
    }
    QImage image(pixelSize, pixelSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int modules = matrix.size + 2 * quietZoneModules;
    // Whole pixels per module; at least one, even if the image is then cut (it never is at the
    // sizes shown).
    const int scale = std::max(1, pixelSize / modules);
    const int offset = (pixelSize - matrix.size * scale) / 2;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < matrix.size; ++y) {
        for (int x = 0; x < matrix.size; ++x) {
            if (matrix.at(x, y)) {
                painter.fillRect(offset + x * scale, offset + y * scale, scale, scale, Qt::black);
            }
        }
    }
    return image;
}

QrCodeItem::QrCodeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
    setFillColor(Qt::white);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int side = int(std::floor(std::min(width(), height()) * ratio));
    const QImage image = renderQrCode(m_text, side);
    if (image.isNull()) {
        return;
    }
    // Drawn pixel for pixel: the painter is scaled by the device ratio, so the image is given the
    // same ratio and is not resampled.
    QImage sized = image;
    sized.setDevicePixelRatio(ratio);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QPointF(0, 0), sized);
}

} // namespace vq
