#include "level_meter_item.h"

#include <QPainter>

#include <algorithm>

namespace vq {

LevelMeterItem::LevelMeterItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LevelMeterItem::setLevel(double level)
{
    m_level = std::clamp(level, 0.0, 1.0);
    if (m_active) {
        push(m_level);
    }
    Q_EMIT levelChanged();
}

void LevelMeterItem::setColor(const QColor &color)
{
    if (color == m_color) {
        return;
    }
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void LevelMeterItem::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    m_active = active;
    Q_EMIT activeChanged();
}

void LevelMeterItem::push(double level)
{
    m_head = (m_head + 1) % barCount;
    m_bars[static_cast<std::size_t>(m_head)] = std::clamp(level, 0.0, 1.0);
    update();
}

double LevelMeterItem::bar(int age) const
{
    if (age < 0 || age >= barCount) {
        return 0;
    }
    return m_bars[static_cast<std::size_t>((m_head - age + barCount) % barCount)];
}

void LevelMeterItem::paint(QPainter *painter)
{
    const qreal slot = width() / barCount;
    const qreal barWidth = std::max<qreal>(1.0, slot * 0.6);
    const qreal middle = height() / 2;
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    for (int age = 0; age < barCount; ++age) {
        // Quiet input still shows a thin line, so the meter reads as alive.
        const qreal h = std::max<qreal>(2.0, bar(age) * height());
        const qreal x = width() - (age + 1) * slot + (slot - barWidth) / 2;
        painter->drawRoundedRect(QRectF(x, middle - h / 2, barWidth, h), barWidth / 2, barWidth / 2);
    }
}

} // namespace vq
