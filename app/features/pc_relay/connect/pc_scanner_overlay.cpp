#include "pc_scanner_overlay.h"

#include <QPainter>
#include <QPainterPath>

namespace vq {

PcScannerOverlay::PcScannerOverlay(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
}

void PcScannerOverlay::setWindowRect(const QRectF &rect)
{
    if (rect != m_window) {
        m_window = rect;
        Q_EMIT windowRectChanged();
        update();
    }
}

void PcScannerOverlay::setAccent(const QColor &accent)
{
    if (accent != m_accent) {
        m_accent = accent;
        Q_EMIT accentChanged();
        update();
    }
}

void PcScannerOverlay::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    constexpr qreal radius = 10;
    QPainterPath shade;
    shade.setFillRule(Qt::OddEvenFill);
    shade.addRect(QRectF(0, 0, width(), height()));
    if (m_window.isEmpty()) {
        painter->fillPath(shade, QColor(0, 0, 0, 0x8C));
        return;
    }
    shade.addRoundedRect(m_window, radius, radius);
    painter->fillPath(shade, QColor(0, 0, 0, 0x8C));

    // The brackets: from 40 px along one edge to the corner's arc and 40 px along the other.
    constexpr qreal run = 40;
    const QRectF w = m_window;
    QPainterPath brackets;
    const qreal d = radius * 2;
    // Top left.
    brackets.moveTo(w.left(), w.top() + run);
    brackets.lineTo(w.left(), w.top() + radius);
    brackets.arcTo(QRectF(w.left(), w.top(), d, d), 180, -90);
    brackets.lineTo(w.left() + run, w.top());
    // Top right.
    brackets.moveTo(w.right() - run, w.top());
    brackets.lineTo(w.right() - radius, w.top());
    brackets.arcTo(QRectF(w.right() - d, w.top(), d, d), 90, -90);
    brackets.lineTo(w.right(), w.top() + run);
    // Bottom right.
    brackets.moveTo(w.right(), w.bottom() - run);
    brackets.lineTo(w.right(), w.bottom() - radius);
    brackets.arcTo(QRectF(w.right() - d, w.bottom() - d, d, d), 0, -90);
    brackets.lineTo(w.right() - run, w.bottom());
    // Bottom left.
    brackets.moveTo(w.left() + run, w.bottom());
    brackets.lineTo(w.left() + radius, w.bottom());
    brackets.arcTo(QRectF(w.left(), w.bottom() - d, d, d), 270, -90);
    brackets.lineTo(w.left(), w.bottom() - run);
    QPen pen(Qt::white, 4);
    pen.setCapStyle(Qt::RoundCap);
    painter->strokePath(brackets, pen);

    const qreal middle = w.center().y();
    painter->fillRect(QRectF(w.left() + 0.1 * w.width(), middle - 1, 0.8 * w.width(), 2), m_accent);
}

} // namespace vq
