// What the main window asks of the desktop's compositor: a dark title bar that follows the user's
// "AppsUseLightTheme" registry value, and the cloak that hides the window until its first frame.
#include "import_hook.h"
#include "win_test.h"
#include "window/title_bar_theme_win.h"
#include "window/window_cloak_win.h"

#include <vector>

using namespace vq::host;
using namespace vq::wintest;

namespace {

constexpr const wchar_t *personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Keeps the user's value and puts it back afterwards.
struct SavedValue {
    std::optional<DWORD> original = appsUseLightTheme();
    ~SavedValue()
    {
        if (original) {
            set(*original);
        } else {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
        }
    }
    static void set(DWORD value)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value));
    }
};

void followsTheRegistryValue()
{
    SavedValue saved;
    SavedValue::set(0);
    VQ_CHECK(darkTitleBarWanted() == std::optional<bool>(true));
    SavedValue::set(1);
    VQ_CHECK(darkTitleBarWanted() == std::optional<bool>(false));
    SavedValue::set(7);
    VQ_CHECK(darkTitleBarWanted() == std::optional<bool>(false));
    RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
    VQ_CHECK(!darkTitleBarWanted());
}

void aValueOfAnotherTypeIsNotRead()
{
    SavedValue saved;
    const wchar_t text[] = L"0";
    RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", REG_SZ, text, sizeof(text));
    VQ_CHECK(!darkTitleBarWanted());
}

void applyingToAWindowLeavesItUsable()
{
    SavedValue saved;
    SavedValue::set(0);
    HWND window = CreateWindowExW(0, L"STATIC", L"砺言", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    VQ_REQUIRE(window);
    applyTitleBarTheme(window);
    applyTitleBarTheme(nullptr);
    VQ_CHECK(IsWindow(window));
    DestroyWindow(window);
}

// Every DwmSetWindowAttribute of the code under test: window, attribute, BOOL value.
struct AttributeCall {
    HWND window;
    DWORD attribute;
    BOOL value;
};
std::vector<AttributeCall> g_attributeCalls;
ImportHook *g_attributeHook = nullptr;

HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size)
{
    g_attributeCalls.push_back({ window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1 });
    return g_attributeHook->original<HRESULT(WINAPI *)(HWND, DWORD, LPCVOID, DWORD)>()(window, attribute, value, size);
}

struct AttributeRecorder {
    ImportHook hook { "dwmapi.dll", "DwmSetWindowAttribute", reinterpret_cast<void *>(&recordAttribute) };
    AttributeRecorder()
    {
        g_attributeCalls.clear();
        g_attributeHook = &hook;
    }
};

void darkModeAttributeFollowsTheValue()
{
    SavedValue saved;
    AttributeRecorder recorder;
    VQ_REQUIRE(recorder.hook.installed());
    HWND window = CreateWindowExW(0, L"STATIC", L"砺言", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    VQ_REQUIRE(window);
    SavedValue::set(0);
    applyTitleBarTheme(window);
    SavedValue::set(1);
    applyTitleBarTheme(window);
    RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme");
    applyTitleBarTheme(window);
    // DWMWA_USE_IMMERSIVE_DARK_MODE (20): on for 0, off for 1, untouched without a value.
    VQ_REQUIRE(g_attributeCalls.size() == 2);
    VQ_CHECK(g_attributeCalls[0].window == window);
    VQ_CHECK_EQ(g_attributeCalls[0].attribute, DWORD(20));
    VQ_CHECK_EQ(g_attributeCalls[0].value, TRUE);
    VQ_CHECK_EQ(g_attributeCalls[1].attribute, DWORD(20));
    VQ_CHECK_EQ(g_attributeCalls[1].value, FALSE);
    DestroyWindow(window);
}

void cloakIsTheCompositorsAttribute()
{
    AttributeRecorder recorder;
    HWND window = CreateWindowExW(0, L"STATIC", L"砺言", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    VQ_REQUIRE(window);
    setWindowCloaked(window, true);
    setWindowCloaked(window, false);
    VQ_CHECK(!setWindowCloaked(nullptr, true));
    // DWMWA_CLOAK (13): on, then off; nothing for no window.
    VQ_REQUIRE(g_attributeCalls.size() == 2);
    VQ_CHECK(g_attributeCalls[0].window == window);
    VQ_CHECK_EQ(g_attributeCalls[0].attribute, DWORD(13));
    VQ_CHECK_EQ(g_attributeCalls[0].value, TRUE);
    VQ_CHECK(g_attributeCalls[1].window == window);
    VQ_CHECK_EQ(g_attributeCalls[1].attribute, DWORD(13));
    VQ_CHECK_EQ(g_attributeCalls[1].value, FALSE);
    DestroyWindow(window);
}

} // namespace

int main()
{
    return run("tst_title_bar_theme_win",
        {
            { "followsTheRegistryValue", followsTheRegistryValue },
            { "aValueOfAnotherTypeIsNotRead", aValueOfAnotherTypeIsNotRead },
            { "applyingToAWindowLeavesItUsable", applyingToAWindowLeavesItUsable },
            { "darkModeAttributeFollowsTheValue", darkModeAttributeFollowsTheValue },
            { "cloakIsTheCompositorsAttribute", cloakIsTheCompositorsAttribute },
        });
}
