#pragma once

// Test doubles of the host's seams: its timer, the main window, the tray, the screens and the
// region overlay.

#include "common/host_timer.h"
#include "screenshot/region_selection.h"
#include "screenshot/screen_capture.h"
#include "shell/tray_icon.h"
#include "window/window_channel.h"

#include <string>
#include <vector>

namespace vq::host::test {

// Fires only when the test says so.
class FakeHostTimer final : public HostTimer
{
public:
    void start(std::chrono::milliseconds delay, std::function<void()> onTimeout) override
    {
        m_delay = delay;
        m_onTimeout = std::move(onTimeout);
        ++starts;
    }
    void stop() override { m_onTimeout = nullptr; }
    [[nodiscard]] bool isActive() const override { return bool(m_onTimeout); }
    [[nodiscard]] std::chrono::milliseconds delay() const { return m_delay; }

    // Lets the running timer fire.
    void fire()
    {
        auto callback = std::move(m_onTimeout);
        m_onTimeout = nullptr;
        if (callback) {
            callback();
        }
    }

    int starts = 0;

private:
    std::chrono::milliseconds m_delay { 0 };
    std::function<void()> m_onTimeout;
};

// Records what is done to the window.
class FakeWindowControl final : public MainWindowControl
{
public:
    [[nodiscard]] bool hasWindow() const override { return exists; }
    void hideToTray() override
    {
        visible = false;
        actions.emplace_back("hide");
    }
    void showFromTray() override
    {
        visible = true;
        actions.emplace_back("show");
    }
    void destroyWindow() override
    {
        exists = false;
        actions.emplace_back("destroy");
    }
    void postDestroyWindow() override { actions.emplace_back("postDestroy"); }

    bool exists = true;
    bool visible = true;
    std::vector<std::string> actions;
};

class FakeTray final : public TrayIcon
{
public:
    bool add() override
    {
        present = available;
        return present;
    }
    void remove() override { present = false; }
    void showBalloon(const QString &title, const QString &text) override { balloons.append({ title, text }); }

    bool available = true;
    bool present = false;
    QList<QPair<QString, QString>> balloons;
};

// Screens of a given geometry; captures answer a data URL naming the region, or fail.
class FakeScreenCapture final : public ScreenCapture
{
public:
    [[nodiscard]] ScreenRect primaryDisplay() override { return primary; }
    [[nodiscard]] ScreenRect virtualScreen() override { return virtualArea; }
    [[nodiscard]] std::optional<std::string> captureDataUrl(const ScreenRect &region) override
    {
        captured.push_back(region);
        if (failCaptures) {
            return std::nullopt;
        }
        return std::string("data:image/png;base64,") + std::to_string(region.left) + "," + std::to_string(region.top) + ","
            + std::to_string(region.width()) + "x" + std::to_string(region.height());
    }

    ScreenRect primary { 0, 0, 1920, 1080 };
    ScreenRect virtualArea { 0, 0, 1920, 1080 };
    bool failCaptures = false;
    std::vector<ScreenRect> captured;
};

class FakeOverlay final : public RegionOverlay
{
public:
    explicit FakeOverlay(int *alive)
        : m_alive(alive)
    {
        ++*m_alive;
    }
    ~FakeOverlay() override { --*m_alive; }
    void hide() override { visible = false; }
    void repaint() override { ++repaints; }
    void startAcceptTimer(std::chrono::milliseconds delay) override { timerDelay = delay; }
    void stopAcceptTimer() override { timerDelay.reset(); }

    bool visible = true;
    int repaints = 0;
    std::optional<std::chrono::milliseconds> timerDelay;

private:
    int *m_alive;
};

class FakeOverlayFactory final : public RegionOverlayFactory
{
public:
    std::unique_ptr<RegionOverlay> show(RegionSelection &, const ScreenRect &screen) override
    {
        shownOver.push_back(screen);
        if (failCreation) {
            return nullptr;
        }
        auto overlay = std::make_unique<FakeOverlay>(&alive);
        last = overlay.get();
        return overlay;
    }

    bool failCreation = false;
    int alive = 0;
    FakeOverlay *last = nullptr;
    std::vector<ScreenRect> shownOver;
};

} // namespace vq::host::test
