// The dark title bar follows the user's "AppsUseLightTheme" registry value.
#include "win_test.h"
#include "window/title_bar_theme_win.h"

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

} // namespace

int main()
{
    return run("tst_title_bar_theme_win",
        {
            { "followsTheRegistryValue", followsTheRegistryValue },
            { "aValueOfAnotherTypeIsNotRead", aValueOfAnotherTypeIsNotRead },
            { "applyingToAWindowLeavesItUsable", applyingToAWindowLeavesItUsable },
        });
}
