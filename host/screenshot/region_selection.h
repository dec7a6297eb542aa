#pragma once

#include "screenshot/screen_capture.h"

#include <channels/method_channel.h>

#include <chrono>
#include <memory>
#include <optional>

namespace vq::host {

class RegionSelection;

// The dimmed full-screen window in which the user drags a region. Created for one selection; the
// platform's window forwards its mouse, key and timer events to that selection.
class RegionOverlay
{
public:
    // Destroys the window.
    virtual ~RegionOverlay() = default;
    virtual void hide() = 0;
    virtual void repaint() = 0;
    // Starts the one-shot timer after which the accepted region is captured; it calls
    // RegionSelection::acceptTimerFired.
    virtual void startAcceptTimer(std::chrono::milliseconds delay) = 0;
    virtual void stopAcceptTimer() = 0;
};

class RegionOverlayFactory
{
public:
    virtual ~RegionOverlayFactory() = default;
    // Shows an overlay over `virtualScreen` (screen coordinates) for `selection`, topmost and in the
    // foreground. None when the window cannot be created.
    virtual std::unique_ptr<RegionOverlay> show(RegionSelection &selection, const ScreenRect &virtualScreen) = 0;
};

// One "captureSelection": the pending answer, the overlay and the drag. Overlay coordinates have
// their origin at the virtual screen's top-left corner.
class RegionSelection
{
public:
    // A drag must be more than this many pixels wide and high to be taken.
    static constexpr int minimumDrag = 7;
    static constexpr std::chrono::milliseconds acceptDelay { 90 };

    RegionSelection(channels::MethodResult pendingReply, ScreenCapture &capture);
    // Destroys the overlay. A selection that has not ended answers null first, so no call is left
    // unanswered.
    ~RegionSelection();
    RegionSelection(const RegionSelection &) = delete;
    RegionSelection &operator=(const RegionSelection &) = delete;

    // Shows the overlay; ends the selection at once when there is no screen or no window.
    void start(RegionOverlayFactory &overlays);

    // Events of the overlay window, in overlay coordinates.
    void mousePressed(int x, int y);
    void mouseMoved(int x, int y);
    void mouseReleased(int x, int y);
    void escapePressed();
    // The window was closed by other means (the system's close command): taken as Esc.
    void closeRequested();
    void acceptTimerFired();

    [[nodiscard]] RegionOverlay *overlay() const { return m_overlay.get(); }
    [[nodiscard]] bool done() const { return m_done; }
    [[nodiscard]] bool dragging() const { return m_dragging; }
    [[nodiscard]] bool hasSelection() const { return m_hasSelection; }
    [[nodiscard]] ScreenRect selectionRect() const { return m_selectionRect; }
    [[nodiscard]] int originX() const { return m_originX; }
    [[nodiscard]] int originY() const { return m_originY; }
    // What the overlay paints light: the normalised rectangle between the drag's start and its
    // current point, while dragging or once accepted.
    [[nodiscard]] std::optional<ScreenRect> highlight() const;

private:
    void end(const channels::MethodReply &reply);
    [[nodiscard]] ScreenRect dragRect() const;

    channels::MethodResult m_pendingReply;
    ScreenCapture &m_capture;
    std::unique_ptr<RegionOverlay> m_overlay;
    int m_originX = 0;
    int m_originY = 0;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    int m_dragX = 0;
    int m_dragY = 0;
    ScreenRect m_selectionRect;
    bool m_dragging = false;
    bool m_hasSelection = false;
    bool m_done = false;
};

} // namespace vq::host
