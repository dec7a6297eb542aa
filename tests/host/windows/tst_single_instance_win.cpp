// The named mutex decides which start runs; a second start asks the running one to show its
// window, which the running one does through the toolkit that owns the window.
#include "import_hook.h"
#include "single_instance/single_instance.h"
#include "win_test.h"

#include <shellapi.h>

#include <string>

using namespace vq::host;
using namespace vq::wintest;

namespace {

std::string uniqueName(const char *what)
{
    return std::string("VelmotinTest") + what + std::to_string(GetCurrentProcessId());
}

// As the host program claims it: its mutex name and its main window's title, the window class
// left to the default.
SingleInstanceOptions options(const std::string &name)
{
    SingleInstanceOptions o;
    o.name = name;
    o.windowTitle = "砺言";
    return o;
}

// Exit codes of the second process: what it found and whether it reached the running instance.
enum ChildExit : DWORD {
    ActivatedWindow = 0,
    NoWindow = 2,
    WasFirst = 3,
    WasUnguarded = 4,
    BadArguments = 5,
    // It reached the running instance without letting it come to the front.
    ForegroundNotHandedOver = 6,
};

DWORD g_foregroundAllowedTo = 0;
ImportHook *g_allowHook = nullptr;

BOOL WINAPI recordAllowSetForegroundWindow(DWORD process)
{
    g_foregroundAllowedTo = process;
    return g_allowHook->original<BOOL(WINAPI *)(DWORD)>()(process);
}

int runChild(const std::string &name, DWORD runningProcess)
{
    ImportHook allow("user32.dll", "AllowSetForegroundWindow", reinterpret_cast<void *>(&recordAllowSetForegroundWindow));
    g_allowHook = &allow;
    auto instance = SingleInstance::claim(options(name));
    switch (instance->role()) {
    case InstanceRole::First:
        return WasFirst;
    case InstanceRole::Unguarded:
        return WasUnguarded;
    case InstanceRole::Second:
        break;
    }
    if (!instance->activateRunning()) {
        return NoWindow;
    }
    return g_foregroundAllowedTo == runningProcess ? ActivatedWindow : ForegroundNotHandedOver;
}

DWORD startChild(const std::string &name)
{
    std::wstring command = L"\"" + thisExecutable() + L"\" --second " + std::wstring(name.begin(), name.end()) + L" "
        + std::to_wstring(GetCurrentProcessId());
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

// A top-level window of its own class: the host's main window as its toolkit keeps it. It is shown
// and hidden only through the toolkit, which remembers whether it shows the window and skips
// hiding a window it believes hidden (as Qt does). Its close button hides it to the tray.
class ToolkitWindow
{
public:
    explicit ToolkitWindow(const wchar_t *className, const wchar_t *title = L"砺言")
    {
        WNDCLASSEXW c {};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = &ToolkitWindow::windowProc;
        c.hInstance = GetModuleHandleW(nullptr);
        c.lpszClassName = className;
        RegisterClassExW(&c);
        window = CreateWindowExW(
            0, className, title, WS_OVERLAPPEDWINDOW, 10, 10, 320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    }
    ~ToolkitWindow() { DestroyWindow(window); }
    ToolkitWindow(const ToolkitWindow &) = delete;
    ToolkitWindow &operator=(const ToolkitWindow &) = delete;

    void show()
    {
        if (!believedVisible) {
            believedVisible = true;
            ShowWindow(window, SW_SHOW);
        }
    }
    void hide()
    {
        if (believedVisible) {
            believedVisible = false;
            ShowWindow(window, SW_HIDE);
        }
    }
    // What the host does for a tray click and for a second start.
    void showFromTray()
    {
        ++shownFromTray;
        show();
        if (IsIconic(window)) {
            ShowWindow(window, SW_RESTORE);
        }
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(window);
    }

    HWND window = nullptr;
    bool believedVisible = false;
    int shownFromTray = 0;

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(reinterpret_cast<const CREATESTRUCTW *>(lParam)->lpCreateParams));
        }
        auto *self = reinterpret_cast<ToolkitWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_CLOSE) {
            self->hide();
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

// The running instance's event loop: what the program's notifier does when the handle it watches
// is signalled. Returns whether the handle was signalled.
bool serveActivations(SingleInstance &instance, ToolkitWindow &main)
{
    const auto handle = instance.activationHandle();
    if (handle == -1 || WaitForSingleObject(reinterpret_cast<HANDLE>(handle), 0) != WAIT_OBJECT_0) {
        return false;
    }
    while (instance.takeActivation()) {
        main.showFromTray();
    }
    return true;
}

void windowInTheTrayComesBackToTheFrontAndClosesAgain()
{
    const std::string name = uniqueName("Tray");
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    ToolkitWindow main(L"VelmotinTestToolkitWindow");
    VQ_REQUIRE(main.window);
    main.show();
    // The close button: to the tray.
    SendMessageW(main.window, WM_CLOSE, 0, 0);
    VQ_REQUIRE(!IsWindowVisible(main.window));
    ToolkitWindow other(L"VelmotinTestOtherWindow", L"another program");
    other.showFromTray();
    VQ_CHECK(GetForegroundWindow() == other.window);

    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    bool signalled = false;
    pumpUntil(
        [&] {
            signalled = serveActivations(*first, main) || signalled;
            return IsWindowVisible(main.window) != FALSE;
        },
        5000);
    VQ_CHECK(signalled);
    VQ_CHECK_EQ(main.shownFromTray, 1);
    VQ_CHECK(IsWindowVisible(main.window));
    VQ_CHECK(main.believedVisible);
    VQ_CHECK(GetForegroundWindow() == main.window);

    // The close button hides it again.
    SendMessageW(main.window, WM_CLOSE, 0, 0);
    VQ_CHECK(!IsWindowVisible(main.window));
}

void otherWindowsOfTheSameTitleAreLeftAlone()
{
    const std::string name = uniqueName("Foreign");
    // Another program's window titled 砺言 (a folder, a document), hidden, and above the host's.
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    ToolkitWindow main(L"VelmotinTestToolkitWindow");
    ToolkitWindow foreign(L"VelmotinTestForeignWindow");
    VQ_REQUIRE(main.window && foreign.window);

    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    pumpUntil([&] { return serveActivations(*first, main); }, 5000);
    VQ_CHECK_EQ(main.shownFromTray, 1);
    VQ_CHECK(IsWindowVisible(main.window));
    VQ_CHECK(!IsWindowVisible(foreign.window));
}

void requestsQueueUntilTheRunningInstanceTakesThem()
{
    const std::string name = uniqueName("Queued");
    auto first = SingleInstance::claim(options(name));
    VQ_REQUIRE(first->role() == InstanceRole::First);
    VQ_CHECK(!first->takeActivation());
    // Two starts before the running instance looks.
    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    VQ_CHECK_EQ(startChild(name), DWORD(ActivatedWindow));
    VQ_CHECK(WaitForSingleObject(reinterpret_cast<HANDLE>(first->activationHandle()), 0) == WAIT_OBJECT_0);
    VQ_CHECK(first->takeActivation());
    VQ_CHECK(first->takeActivation());
    VQ_CHECK(!first->takeActivation());
}

void secondStartWithoutTheRunningInstancesWindowReachesNothing()
{
    const std::string name = uniqueName("NoWindow");
    // The mutex is held, but by a start that has no window to ask yet.
    const std::wstring mutexName = L"Local\\" + std::wstring(name.begin(), name.end());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    VQ_REQUIRE(mutex);
    VQ_CHECK_EQ(startChild(name), DWORD(NoWindow));
    CloseHandle(mutex);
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
    if (argc == 4 && std::wstring(argv[1]) == L"--second") {
        const std::string name = toUtf8(argv[2]);
        const auto running = DWORD(std::wcstoul(argv[3], nullptr, 10));
        LocalFree(argv);
        return runChild(name, running);
    }
    if (argc != 1) {
        return BadArguments;
    }
    LocalFree(argv);
    return run("tst_single_instance_win",
        {
            { "windowInTheTrayComesBackToTheFrontAndClosesAgain", windowInTheTrayComesBackToTheFrontAndClosesAgain },
            { "otherWindowsOfTheSameTitleAreLeftAlone", otherWindowsOfTheSameTitleAreLeftAlone },
            { "requestsQueueUntilTheRunningInstanceTakesThem", requestsQueueUntilTheRunningInstanceTakesThem },
            { "secondStartWithoutTheRunningInstancesWindowReachesNothing", secondStartWithoutTheRunningInstancesWindowReachesNothing },
            { "releasedNameIsFreeAgain", releasedNameIsFreeAgain },
            { "otherSessionNamesDoNotCollide", otherSessionNamesDoNotCollide },
        });
}
