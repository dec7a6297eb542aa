#pragma once

#include <QElapsedTimer>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vq {

// A row of bars that scrolls the recent levels of a source from right to left: every 110 ms (of
// the meter's own running time) the current `level` becomes the newest bar on the right and the
// oldest one drops off. Bars of a level of at least 0.06 are green and grow towards the full
// height; quieter ones stay grey at the base height (from the bottom, or from the middle when
// `centred`).
//
// With `relayRule` (the relay card's meter) it does not tick by itself: each `push` appends one
// sample with its signal flag, and bars follow the card's rule: a sample with signal is green and
// 6 + 12 × clamp(level, 0.25, 1) px high, one without is grey and 6 px, bottom-aligned, 1.5 px of
// space on each side of a bar, corner radius 2.
//
// The samples live in a ring of `barCount` values that is only resized when the count changes, so
// neither sampling nor painting allocates. The meter ticks every frame (about 60 times a second)
// while it is shown and `running`; a test sets `running` false and drives `advance` itself.
class ScrollingLevelMeter : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int barCount READ barCount WRITE setBarCount NOTIFY barCountChanged)
    Q_PROPERTY(bool centred READ centred WRITE setCentred NOTIFY centredChanged)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(bool relayRule READ relayRule WRITE setRelayRule NOTIFY relayRuleChanged)

public:
    static constexpr qint64 sampleIntervalMs = 110;
    static constexpr double activeLevel = 0.06;
    static constexpr QRgb activeColor = 0xFF18A957;
    static constexpr QRgb silentColor = 0xFFE0D9D1;

    explicit ScrollingLevelMeter(QQuickItem *parent = nullptr);
    ~ScrollingLevelMeter() override;

    [[nodiscard]] double level() const { return m_level; }
    void setLevel(double level);
    [[nodiscard]] int barCount() const { return static_cast<int>(m_samples.size()); }
    void setBarCount(int count);
    [[nodiscard]] bool centred() const { return m_centred; }
    void setCentred(bool centred);
    [[nodiscard]] bool running() const { return m_running; }
    void setRunning(bool running);
    [[nodiscard]] bool relayRule() const { return m_relayRule; }
    void setRelayRule(bool relayRule);

    // Appends one sample at once (the oldest drops off) and repaints this meter alone.
    Q_INVOKABLE void push(double level, bool signal);
    // Whether bar `index` carries a signal (relay rule).
    Q_INVOKABLE bool sampleSignal(int index) const;
    // How often the meter has been painted (its repaints, for tests).
    Q_INVOKABLE int paintCount() const { return m_paintCount; }

    // One tick at `elapsedMs` of the meter's running time: takes a sample when 110 ms have passed
    // since the last one (the first at 110 ms).
    Q_INVOKABLE void advance(qint64 elapsedMs);
    // The sample shown by bar `index` (0: the oldest, on the left).
    Q_INVOKABLE double sample(int index) const;
    // Where bar `index` is drawn, and whether it is drawn active (green).
    Q_INVOKABLE QRectF barRect(int index) const;
    Q_INVOKABLE bool barActive(int index) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelChanged();
    void barCountChanged();
    void centredChanged();
    void runningChanged();
    void relayRuleChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateTicker();
    void resetSamples(int count);

    std::vector<double> m_samples;
    std::vector<bool> m_signals;
    bool m_relayRule = false;
    int m_paintCount = 0;
    // Index of the oldest sample in the ring.
    std::size_t m_oldest = 0;
    double m_level = 0;
    bool m_centred = false;
    bool m_running = true;
    qint64 m_lastSampleMs = 0;
    QTimer m_ticker;
    QElapsedTimer m_clock;
};

} // namespace vq
