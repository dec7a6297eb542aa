// The named mutex decides which start runs; a second start brings the running window to the front.
#include "single_instance/single_instance.h"
#include "win_test.h"

#include <shellapi.h>

using namespace vq::host;
using namespace vq::wintest;

namespace {

constexpr const wchar_t *windowClass = L"HOST_RUNNER_WIN32_WINDOW";

std::string uniqueName(const char *what)
{
    return std::string("VelmotinTest") + what + std::to_string(GetCurrentProcessId());
}

SingleInstanceOptions options(const std::string &name, const std::string &title = "砺言")
{
    SingleInstanceOptions o;
    o.name = name;
    o.windowClass = "HOST_RUNNER_WIN32_WINDOW";
    o.windowTitle = title;
    return o;
}

// Exit codes of the second process: what it found and whether it reached the window.
enum ChildExit : DWORD { ActivatedWindow = 0, NoWindow = 2, WasFirst = 3, WasUnguarded = 4, BadArguments = 5 };

int runChild(const std::string &name)
{
    auto instance = SingleInstance::claim(options(name));
    switch (instance->role()) {
    case InstanceRole::First:
        return WasFirst;
    case InstanceRole::Unguarded:
        return WasUnguarded;
    case InstanceRole::Second:
        break;
    }
    return instance->activateRunning() ? ActivatedWindow : NoWindow;
}

DWORD startChild(const std::string &name)
{
    std::wstring command = L"\"" + thisExecutable() + L"\" --second " + std::wstring(name.begin(), name.end());
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return DWORD(-1);
    }
    CloseHandle(process.hThread);
    DWORD code = DWORD(-2);
    if (waitPumping(process.hProcess)) {
        GetExitCodeProcess(process.hProcess, &code);
    }
    CloseHandle(process.hProcess);
    return code;
}

HWND createMainWindow(const wchar_t *title)
{
    static const ATOM registered = [] {
        WNDCLASSEXW c {};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = windowClass;
        return RegisterClassExW(&c);
    }();
    (void)registered;
    return CreateWindowExW(
        0, windowClass, title, WS_OVERLAPPEDWINDOW, 10, 10, 320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void secondStartShowsHiddenWindow()
{
    const std::string name = uniqueName("Hidden");
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    HWND window = createMainWindow(L"砺言");
    VQ_REQUIRE(window);
    VQ_CHECK(!IsWindowVisible(window));

    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    pumpUntil([&] { return IsWindowVisible(window) != FALSE; }, 5000);
    VQ_CHECK(IsWindowVisible(window));
    DestroyWindow(window);
}

void secondStartRestoresMinimisedWindow()
{
    const std::string name = uniqueName("Minimised");
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    HWND window = createMainWindow(L"砺言");
    VQ_REQUIRE(window);
    ShowWindow(window, SW_SHOWMINNOACTIVE);
    pumpUntil([&] { return IsIconic(window) != FALSE; }, 5000);
    VQ_REQUIRE(IsIconic(window));

    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    pumpUntil([&] { return IsIconic(window) == FALSE; }, 5000);
    VQ_CHECK(!IsIconic(window));
    VQ_CHECK(IsWindowVisible(window));
    DestroyWindow(window);
}

void secondStartWithoutWindowReachesNothing()
{
    const std::string name = uniqueName("NoWindow");
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    // The first instance is still starting: its window does not exist yet.
    VQ_CHECK_EQ(startChild(name), DWORD(NoWindow));
}

void releasedNameIsFreeAgain()
{
    const std::string name = uniqueName("Released");
    {
        auto first = SingleInstance::claim(options(name));
        VQ_REQUIRE(first->role() == InstanceRole::First);
        // In the same process the mutex exists too: a second claim is refused.
        auto again = SingleInstance::claim(options(name));
        VQ_CHECK(again->role() == InstanceRole::Second);
    }
    VQ_CHECK_EQ(startChild(name), DWORD(WasFirst));
}

void otherSessionNamesDoNotCollide()
{
    auto a = SingleInstance::claim(options(uniqueName("A")));
    auto b = SingleInstance::claim(options(uniqueName("B")));
    VQ_CHECK(a->role() == InstanceRole::First);
    VQ_CHECK(b->role() == InstanceRole::First);
}

} // namespace

int main()
{
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc == 3 && std::wstring(argv[1]) == L"--second") {
        const std::string name = toUtf8(argv[2]);
        LocalFree(argv);
        return runChild(name);
    }
    if (argc != 1) {
        return BadArguments;
    }
    LocalFree(argv);
    return run("tst_single_instance_win",
        {
            { "secondStartShowsHiddenWindow", secondStartShowsHiddenWindow },
            { "secondStartRestoresMinimisedWindow", secondStartRestoresMinimisedWindow },
            { "secondStartWithoutWindowReachesNothing", secondStartWithoutWindowReachesNothing },
            { "releasedNameIsFreeAgain", releasedNameIsFreeAgain },
            { "otherSessionNamesDoNotCollide", otherSessionNamesDoNotCollide },
        });
}
