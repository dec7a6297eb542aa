#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace vq {

// Over the whole scanner page: black at 55 % except the scan window (rounded 10), white corner
// brackets 4 px wide around the window, and a 2 px accent line across its middle. Ignores touches;
// repaints only when the window moves or resizes.
class PcScannerOverlay : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QRectF windowRect READ windowRect WRITE setWindowRect NOTIFY windowRectChanged)
    Q_PROPERTY(QColor accent READ accent WRITE setAccent NOTIFY accentChanged)

public:
    explicit PcScannerOverlay(QQuickItem *parent = nullptr);

    [[nodiscard]] QRectF windowRect() const { return m_window; }
    void setWindowRect(const QRectF &rect);
    [[nodiscard]] QColor accent() const { return m_accent; }
    void setAccent(const QColor &accent);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void windowRectChanged();
    void accentChanged();

private:
    QRectF m_window;
    QColor m_accent = QColor(0xD9, 0x77, 0x57);
};

} // namespace vq
