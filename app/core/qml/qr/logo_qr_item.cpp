#include "logo_qr_item.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace vq {

QImage renderLogoQr(const QrMatrix &matrix, int pixels)
{
    if (matrix.isEmpty() || pixels <= 0) {
        return {};
    }
    QImage image(pixels, pixels, QImage::Format_Grayscale8);
    image.fill(255);
    const int n = matrix.size;
    // Module i spans [edge(i), edge(i + 1)): rounded boundaries, so the code fills the square exactly.
    auto edge = [n, pixels](int i) { return int(std::lround(double(i) * pixels / n)); };
    for (int y = 0; y < n; ++y) {
        const int top = edge(y);
        const int bottom = edge(y + 1);
        for (int x = 0; x < n; ++x) {
            if (!matrix.at(x, y)) {
                continue;
            }
            const int left = edge(x);
            const int right = edge(x + 1);
            for (int row = top; row < bottom; ++row) {
                uchar *line = image.scanLine(row);
                std::fill(line + left, line + right, uchar(0));
            }
        }
    }
    return image;
}

LogoQrItem::LogoQrItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
    setFillColor(Qt::white);
}

void LogoQrItem::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    encode();
}

void LogoQrItem::setLevel(Level level)
{
    if (level == m_level) {
        return;
    }
    m_level = level;
    encode();
}

void LogoQrItem::encode()
{
    m_matrix = QrMatrix::encode(m_text, m_level == Level::H ? QrErrorCorrection::H : QrErrorCorrection::M);
    m_image = QImage();
    Q_EMIT textChanged();
    update();
}

QImage LogoQrItem::image(int pixels)
{
    if (m_image.isNull() || m_image.width() != pixels) {
        m_image = renderLogoQr(m_matrix, pixels);
    }
    return m_image;
}

void LogoQrItem::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int side = int(std::floor(std::min(width(), height()) * ratio));
    if (image(side).isNull()) {
        return;
    }
    // Drawn pixel for pixel: the painter is scaled by the device ratio, so the image carries the
    // same ratio and is not resampled.
    if (m_image.devicePixelRatio() != ratio) {
        m_image.setDevicePixelRatio(ratio);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(QPointF(0, 0), m_image);
}

} // namespace vq
