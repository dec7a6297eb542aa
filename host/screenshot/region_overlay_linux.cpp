#include "screenshot/screen_capture_linux.h"

#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QTimer>

namespace vq::host {

namespace {

constexpr qreal overlayOpacity = 110.0 / 255.0;

class OverlayWindow final : public QRasterWindow
{
public:
    explicit OverlayWindow(RegionSelection &selection)
        : m_selection(selection)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::BypassWindowManagerHint);
        setOpacity(overlayOpacity);
        setCursor(Qt::CrossCursor);
        m_acceptTimer.setSingleShot(true);
        QObject::connect(&m_acceptTimer, &QTimer::timeout, &m_acceptTimer, [this] { m_selection.acceptTimerFired(); });
    }

    QTimer &acceptTimer() { return m_acceptTimer; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(), size()), Qt::black);
        if (const auto light = m_selection.highlight()) {
            painter.fillRect(QRect(QPoint(light->left, light->top), QPoint(light->right, light->bottom) - QPoint(1, 1)), Qt::white);
        }
        QFont font(QStringLiteral("Microsoft YaHei UI"));
        font.setPixelSize(20);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, height() - 80, width(), 80), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
            QStringLiteral("拖拽框选题目区域，按 Esc 取消"));
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            setMouseGrabEnabled(true);
            const QPoint p = event->position().toPoint();
            m_selection.mousePressed(p.x(), p.y());
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint p = event->position().toPoint();
        m_selection.mouseMoved(p.x(), p.y());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_selection.dragging()) {
            setMouseGrabEnabled(false);
            const QPoint p = event->position().toPoint();
            m_selection.mouseReleased(p.x(), p.y());
        }
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && !m_selection.done()) {
            m_selection.escapePressed();
            return;
        }
        QRasterWindow::keyPressEvent(event);
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Close) {
            // The window belongs to the selection; closing it only ends the selection.
            event->ignore();
            m_selection.closeRequested();
            return true;
        }
        return QRasterWindow::event(event);
    }

private:
    RegionSelection &m_selection;
    QTimer m_acceptTimer;
};

class QtRegionOverlay final : public RegionOverlay
{
public:
    explicit QtRegionOverlay(RegionSelection &selection)
        : m_window(selection)
    { }

    void hide() override { m_window.hide(); }
    void repaint() override { m_window.update(); }
    void startAcceptTimer(std::chrono::milliseconds delay) override { m_window.acceptTimer().start(delay); }
    void stopAcceptTimer() override { m_window.acceptTimer().stop(); }

    OverlayWindow &window() { return m_window; }

private:
    OverlayWindow m_window;
};

} // namespace

std::unique_ptr<RegionOverlay> QtRegionOverlayFactory::show(RegionSelection &selection, const ScreenRect &virtualScreen)
{
    auto overlay = std::make_unique<QtRegionOverlay>(selection);
    OverlayWindow &window = overlay->window();
    window.setGeometry(virtualScreen.left, virtualScreen.top, virtualScreen.width(), virtualScreen.height());
    window.show();
    if (!window.handle()) {
        return nullptr;
    }
    window.raise();
    window.requestActivate();
    return overlay;
}

QWindow *regionOverlayWindow(const RegionOverlay &overlay)
{
    const auto *qt = dynamic_cast<const QtRegionOverlay *>(&overlay);
    return qt ? &const_cast<QtRegionOverlay *>(qt)->window() : nullptr;
}

} // namespace vq::host
