// The tray icon on Windows through Shell_NotifyIcon: its menu, the shell's notifications about
// clicks, the balloon, and what is left after it is removed.
#include "tray/notify_icon_win.h"
#include "win_test.h"

#include <shellapi.h>

using namespace vq::host;
using namespace vq::wintest;

namespace {

struct Clicks {
    int shows = 0;
    int exits = 0;

    NotifyIcon::Callbacks callbacks()
    {
        return { [this] { ++shows; }, [this] { ++exits; } };
    }
};

std::vector<NotifyIcon::Image> programImages()
{
    std::vector<NotifyIcon::Image> images;
    for (const int side : { 16, 32 }) {
        images.push_back({ side, side, std::vector<std::uint32_t>(size_t(side) * size_t(side), 0x80123456u) });
    }
    return images;
}

std::wstring menuText(HMENU menu, UINT position)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

void menuOffersShowAndExit()
{
    HMENU menu = NotifyIcon::createMenu();
    VQ_REQUIRE(menu);
    VQ_CHECK_EQ(GetMenuItemCount(menu), 3);
    VQ_CHECK(menuText(menu, 0) == L"显示主窗口");
    VQ_CHECK_EQ(GetMenuItemID(menu, 0), 1u);
    VQ_CHECK((GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0);
    VQ_CHECK(menuText(menu, 2) == L"退出砺言");
    VQ_CHECK_EQ(GetMenuItemID(menu, 2), 2u);
    DestroyMenu(menu);
}

void shownIconAnswersTheShellsNotifications()
{
    Clicks clicks;
    NotifyIcon icon(programImages(), L"砺言", clicks.callbacks());
    VQ_REQUIRE(icon.add());
    VQ_CHECK(icon.present());
    VQ_CHECK(icon.add());
    HWND window = icon.window();
    VQ_REQUIRE(IsWindow(window));
    VQ_CHECK(!IsWindowVisible(window));

    // The shell's notifications, as version 4 of its protocol reports them to the callback
    // message WM_APP + 1 (0x8001): the event in the low word of lParam, the icon id (1) in the high
    // word. Each one alone: a single click (NIN_SELECT, 0x400), the keyboard's selection
    // (NIN_KEYSELECT, 0x401) and a double click (WM_LBUTTONDBLCLK, 0x203) each ask for the window
    // once; the raw button-up of a click (WM_LBUTTONUP, 0x202), which comes with its NIN_SELECT,
    // and moving over the icon (WM_MOUSEMOVE, 0x200) ask for nothing.
    const struct {
        UINT event;
        int shows;
    } notifications[] = { { 0x400, 1 }, { 0x401, 1 }, { 0x203, 1 }, { 0x202, 0 }, { 0x200, 0 } };
    for (const auto &notification : notifications) {
        const int before = clicks.shows;
        SendMessageW(window, 0x8001, 0, MAKELPARAM(notification.event, 1));
        if (clicks.shows - before != notification.shows) {
            fail(__FILE__, __LINE__, "notification " + std::to_string(notification.event) + " asked for the window "
                    + std::to_string(clicks.shows - before) + " times");
        }
    }
    VQ_CHECK_EQ(clicks.shows, 3);
    VQ_CHECK_EQ(clicks.exits, 0);

    // The menu's commands: 1 shows the window, 2 exits.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(1, 0), 0);
    VQ_CHECK_EQ(clicks.shows, 4);
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(2, 0), 0);
    VQ_CHECK_EQ(clicks.exits, 1);

    VQ_CHECK(icon.showBalloon(L"砺言仍在后台运行", std::wstring(400, L'长')));

    // A restarted taskbar gets the icon again.
    SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    VQ_CHECK(icon.present());

    icon.remove();
    VQ_CHECK(!icon.present());
    VQ_CHECK(!IsWindow(window));
    VQ_CHECK(!icon.showBalloon(L"砺言", L"不显示"));
    icon.remove();
    VQ_CHECK(icon.add());
    VQ_CHECK(icon.present());
}

void longTextsAreCutToTheShellsBuffers()
{
    wchar_t tip[8];
    copyTruncated(tip, L"砺言");
    VQ_CHECK(std::wstring(tip) == L"砺言");
    copyTruncated(tip, L"0123456789");
    VQ_CHECK(std::wstring(tip) == L"0123456");
}

} // namespace

int main()
{
    return run("tst_notify_icon_win",
        {
            { "menuOffersShowAndExit", menuOffersShowAndExit },
            { "shownIconAnswersTheShellsNotifications", shownIconAnswersTheShellsNotifications },
            { "longTextsAreCutToTheShellsBuffers", longTextsAreCutToTheShellsBuffers },
        });
}
