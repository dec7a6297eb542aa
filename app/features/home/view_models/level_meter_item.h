#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace vq {

// A scrolling level meter: each new level (0 to 1) becomes a bar at the right edge and the older
// ones move left. The bars live in a fixed ring, so feeding and painting allocate nothing.
class LevelMeterItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    static constexpr int barCount = 48;

    explicit LevelMeterItem(QQuickItem *parent = nullptr);

    [[nodiscard]] double level() const { return m_level; }
    void setLevel(double level);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor &color);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    // Appends one bar of `level` (clamped to 0..1).
    void push(double level);
    // The bar `age` steps back (0: the newest).
    [[nodiscard]] double bar(int age) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelChanged();
    void colorChanged();
    void activeChanged();

private:
    std::array<double, barCount> m_bars{};
    int m_head = 0;
    double m_level = 0;
    QColor m_color = QColor(0xD9, 0x77, 0x57);
    bool m_active = true;
};

} // namespace vq
