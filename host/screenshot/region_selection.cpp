#include "screenshot/region_selection.h"

#include <algorithm>
#include <cstdlib>

namespace vq::host {

RegionSelection::RegionSelection(channels::MethodResult pendingReply, ScreenCapture &capture)
    : m_pendingReply(std::move(pendingReply))
    , m_capture(capture)
{ }

RegionSelection::~RegionSelection()
{
    if (!m_done) {
        end(channels::MethodSuccess {});
    }
    m_overlay.reset();
}

void RegionSelection::start(RegionOverlayFactory &overlays)
{
    const ScreenRect screen = m_capture.virtualScreen();
    if (screen.width() < 1 || screen.height() < 1) {
        end(channels::MethodError { "desktop_screenshot_no_display", std::string("未找到可用屏幕，无法截取题目。"), {} });
        return;
    }
    m_originX = screen.left;
    m_originY = screen.top;
    m_overlay = overlays.show(*this, screen);
    if (!m_overlay) {
        end(channels::MethodError { "desktop_screenshot_capture_failed", std::string("无法创建截图选区窗口。"), {} });
    }
}

void RegionSelection::mousePressed(int x, int y)
{
    if (m_done) {
        return;
    }
    m_dragStartX = m_dragX = x;
    m_dragStartY = m_dragY = y;
    m_dragging = true;
    if (m_overlay) {
        m_overlay->repaint();
    }
}

void RegionSelection::mouseMoved(int x, int y)
{
    if (m_done || !m_dragging) {
        return;
    }
    m_dragX = x;
    m_dragY = y;
    if (m_overlay) {
        m_overlay->repaint();
    }
}

void RegionSelection::mouseReleased(int x, int y)
{
    if (m_done || !m_dragging) {
        return;
    }
    m_dragging = false;
    m_dragX = x;
    m_dragY = y;
    if (std::abs(m_dragX - m_dragStartX) > minimumDrag && std::abs(m_dragY - m_dragStartY) > minimumDrag) {
        m_selectionRect = dragRect();
        m_hasSelection = true;
        if (m_overlay) {
            // Hidden before the capture, so that the dimmed overlay is not in the picture.
            m_overlay->hide();
            m_overlay->startAcceptTimer(acceptDelay);
        }
    } else {
        m_hasSelection = false;
        if (m_overlay) {
            m_overlay->repaint();
        }
    }
}

void RegionSelection::escapePressed()
{
    if (!m_done) {
        end(channels::MethodSuccess {});
    }
}

void RegionSelection::closeRequested()
{
    escapePressed();
}

void RegionSelection::acceptTimerFired()
{
    if (m_overlay) {
        m_overlay->stopAcceptTimer();
    }
    if (m_done || !m_hasSelection) {
        return;
    }
    const ScreenRect region { m_selectionRect.left + m_originX, m_selectionRect.top + m_originY, m_selectionRect.right + m_originX,
        m_selectionRect.bottom + m_originY };
    const auto dataUrl = m_capture.captureDataUrl(region);
    if (!dataUrl) {
        end(channels::MethodError { "desktop_screenshot_capture_failed", std::string("截取屏幕失败，请重新截取题目。"), {} });
        return;
    }
    end(channels::MethodSuccess { *dataUrl });
}

std::optional<ScreenRect> RegionSelection::highlight() const
{
    if (!m_dragging && !m_hasSelection) {
        return std::nullopt;
    }
    return dragRect();
}

ScreenRect RegionSelection::dragRect() const
{
    return { std::min(m_dragStartX, m_dragX), std::min(m_dragStartY, m_dragY), std::max(m_dragStartX, m_dragX),
        std::max(m_dragStartY, m_dragY) };
}

void RegionSelection::end(const channels::MethodReply &reply)
{
    if (m_done) {
        return;
    }
    m_done = true;
    m_dragging = false;
    if (m_overlay) {
        m_overlay->stopAcceptTimer();
        m_overlay->hide();
    }
    m_pendingReply.reply(reply);
}

} // namespace vq::host
