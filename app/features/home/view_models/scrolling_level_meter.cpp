#include "scrolling_level_meter.h"

#include <QPainter>

#include <algorithm>

namespace vq {

namespace {

constexpr int defaultBarCount = 24;
// One frame at 60 frames a second.
constexpr int frameMs = 16;

} // namespace

ScrollingLevelMeter::ScrollingLevelMeter(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    resetSamples(defaultBarCount);
    m_ticker.setInterval(frameMs);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, [this] { advance(m_clock.elapsed()); });
}

ScrollingLevelMeter::~ScrollingLevelMeter() = default;

void ScrollingLevelMeter::setLevel(double level)
{
    if (level == m_level) {
        return;
    }
    m_level = level;
    Q_EMIT levelChanged();
}

void ScrollingLevelMeter::setBarCount(int count)
{
    count = std::max(count, 0);
    if (count == barCount()) {
        return;
    }
    resetSamples(count);
    update();
    Q_EMIT barCountChanged();
}

void ScrollingLevelMeter::setCentred(bool centred)
{
    if (centred == m_centred) {
        return;
    }
    m_centred = centred;
    update();
    Q_EMIT centredChanged();
}

void ScrollingLevelMeter::setRunning(bool running)
{
    if (running == m_running) {
        return;
    }
    m_running = running;
    updateTicker();
    Q_EMIT runningChanged();
}

void ScrollingLevelMeter::setRelayRule(bool relayRule)
{
    if (relayRule == m_relayRule) {
        return;
    }
    m_relayRule = relayRule;
    updateTicker();
    update();
    Q_EMIT relayRuleChanged();
}

void ScrollingLevelMeter::push(double level, bool signal)
{
    if (m_samples.empty()) {
        return;
    }
    m_samples[m_oldest] = std::clamp(level, 0.0, 1.0);
    m_signals[m_oldest] = signal;
    m_oldest = (m_oldest + 1) % m_samples.size();
    update();
}

bool ScrollingLevelMeter::sampleSignal(int index) const
{
    if (index < 0 || index >= barCount()) {
        return false;
    }
    return m_signals[(m_oldest + static_cast<std::size_t>(index)) % m_signals.size()];
}

void ScrollingLevelMeter::resetSamples(int count)
{
    m_samples.assign(static_cast<std::size_t>(count), 0.0);
    m_signals.assign(static_cast<std::size_t>(count), false);
    m_oldest = 0;
}

void ScrollingLevelMeter::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange || change == ItemVisibleHasChanged) {
        updateTicker();
    }
}

void ScrollingLevelMeter::updateTicker()
{
    // Ticks only while shown: a hidden meter costs nothing.
    const bool tick = m_running && !m_relayRule && window() && isVisible();
    if (tick && !m_ticker.isActive()) {
        if (!m_clock.isValid()) {
            m_clock.start();
        }
        m_ticker.start();
    } else if (!tick) {
        m_ticker.stop();
    }
}

void ScrollingLevelMeter::advance(qint64 elapsedMs)
{
    if (elapsedMs - m_lastSampleMs < sampleIntervalMs || m_samples.empty()) {
        return;
    }
    m_lastSampleMs = elapsedMs;
    // The newest sample takes the oldest one's place in the ring.
    m_samples[m_oldest] = std::clamp(m_level, 0.0, 1.0);
    m_oldest = (m_oldest + 1) % m_samples.size();
    update();
}

double ScrollingLevelMeter::sample(int index) const
{
    if (index < 0 || index >= barCount()) {
        return 0;
    }
    return m_samples[(m_oldest + static_cast<std::size_t>(index)) % m_samples.size()];
}

bool ScrollingLevelMeter::barActive(int index) const
{
    if (m_relayRule) {
        return sampleSignal(index);
    }
    return sample(index) >= activeLevel;
}

QRectF ScrollingLevelMeter::barRect(int index) const
{
    const int n = barCount();
    if (n == 0 || index < 0 || index >= n) {
        return {};
    }
    const qreal w = width();
    const qreal h = height();
    const qreal slot = w / n;
    if (m_relayRule) {
        const qreal barHeight = sampleSignal(index) ? 6.0 + 12.0 * std::clamp(sample(index), 0.25, 1.0) : 6.0;
        return {index * slot + 1.5, h - barHeight, std::max<qreal>(slot - 3.0, 1.0), barHeight};
    }
    const qreal barWidth = std::max<qreal>(0.65 * slot, 2.0);
    const double v = sample(index);
    qreal barHeight = (m_centred ? 0.18 : 0.36) * h;
    if (v >= activeLevel) {
        barHeight += (h - barHeight) * v;
    }
    const qreal top = m_centred ? (h - barHeight) / 2 : h - barHeight;
    return {index * slot + (slot - barWidth) / 2, top, barWidth, barHeight};
}

void ScrollingLevelMeter::paint(QPainter *painter)
{
    const int n = barCount();
    if (n == 0) {
        return;
    }
    ++m_paintCount;
    const qreal barWidth = std::max<qreal>(0.65 * width() / n, 2.0);
    const qreal radius = m_relayRule ? 2.0 : std::min<qreal>(barWidth / 2, 3.0);
    const QColor active = QColor::fromRgba(activeColor);
    const QColor silent = QColor::fromRgba(silentColor);
    painter->setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        painter->setBrush(barActive(i) ? active : silent);
        painter->drawRoundedRect(barRect(i), radius, radius);
    }
}

} // namespace vq
