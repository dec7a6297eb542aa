// The update installer's path rules against the real file system, the launch through the shell
// with the exact switches, and the channel's replies.
#include "update/installer_channel.h"
#include "update/installer_launcher.h"
#include "win_test.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <fstream>
#include <iterator>

using namespace vq::host;
using namespace vq::wintest;
using vq::channels::EncodableMap;
using vq::channels::EncodableValue;

namespace {

struct Fixture {
    std::wstring folder;
    std::wstring probe;

    Fixture()
    {
        folder = tempFolder() + L"velmotin_update_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        // The installer stand-in, under a name with a blank and an upper-case extension.
        const std::wstring built = thisExecutable().substr(0, thisExecutable().find_last_of(L"\\/") + 1) + L"installer_probe.exe";
        probe = folder + L"VasterQuill Setup.EXE";
        CopyFileW(built.c_str(), probe.c_str(), FALSE);
        writeFile(folder + L"setup.msi", "not an installer");
        writeFile(folder + L".exe", "a name that is only an extension");
        writeFile(folder + L"broken.exe", "plain text, not a program");
        CreateDirectoryW((folder + L"folder.exe").c_str(), nullptr);
    }

    static void writeFile(const std::wstring &path, const std::string &content)
    {
        std::ofstream out(path.c_str(), std::ios::binary);
        out << content;
    }

    [[nodiscard]] std::string path(const std::wstring &name) const { return toUtf8(folder + name); }
};

std::string readArgs(const std::wstring &exe)
{
    std::ifstream in((exe + L".args").c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void refusesEverythingButALocalAbsoluteExe()
{
    Fixture f;
    WindowsInstallerLauncher launcher(nullptr);
    const std::string probe = toUtf8(f.probe);
    const std::string probeBackslashes = probe;
    std::string forwardSlashes = probe;
    for (auto &c : forwardSlashes) {
        if (c == '\\') {
            c = '/';
        }
    }
    const std::string withoutDrive = probe.substr(2); // "\Users\…", rooted on the current drive
    const std::vector<std::pair<const char *, std::string>> refused = {
        { "empty", "" },
        { "relative", "setup.exe" },
        { "drive-relative", probe.substr(0, 2) + "VasterQuill Setup.EXE" },
        { "rooted without drive", withoutDrive },
        { "trailing backslash", f.path(L"") },
        { "msi", f.path(L"setup.msi") },
        { "only an extension", f.path(L".exe") },
        { "folder named .exe", f.path(L"folder.exe") },
        { "missing", f.path(L"missing.exe") },
        { "unc", "\\\\localhost\\C$\\" + probe.substr(3) },
        { "device", "\\\\?\\" + probe },
        { "device dot", "\\\\.\\" + probe },
        { "alternate stream", probe + ":stream" },
        { "reserved device name", "C:\\NUL.exe" },
        { "embedded nul", probe + std::string("\0.txt", 5) },
        { "invalid utf-8", f.path(L"") + "\xC3\x28.exe" },
    };
    for (const auto &[what, path] : refused) {
        const InstallerLaunch launch = launcher.launch(path);
        if (launch.outcome != InstallerLaunch::Outcome::InvalidPath) {
            fail(__FILE__, __LINE__, std::string("accepted: ") + what);
        }
    }
    for (const std::string &accepted : { probeBackslashes, forwardSlashes }) {
        HANDLE process = nullptr;
        WindowsInstallerLauncher tracked(nullptr, &process);
        DeleteFileW((f.probe + L".args").c_str());
        const InstallerLaunch launch = tracked.launch(accepted);
        VQ_CHECK(launch.outcome == InstallerLaunch::Outcome::Started);
        if (process) {
            waitPumping(process);
            CloseHandle(process);
        }
    }
}

void startsTheInstallerHiddenWithTheSilentSwitches()
{
    Fixture f;
    HANDLE process = nullptr;
    WindowsInstallerLauncher launcher(nullptr, &process);
    const InstallerLaunch launch = launcher.launch(toUtf8(f.probe));
    VQ_REQUIRE(launch.outcome == InstallerLaunch::Outcome::Started);
    VQ_REQUIRE(process != nullptr);
    VQ_CHECK(waitPumping(process));
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    VQ_CHECK_EQ(code, DWORD(0));
    VQ_CHECK_EQ(readArgs(f.probe),
        std::string("/VERYSILENT /SP- /NORESTART /NOCANCEL /CLOSEAPPLICATIONS /LOG /NORESTARTAPPLICATIONS /AUTUPDATE=1\nshow=0\n"));
}

// The shell reports a failed launch in a message box of its own (on this thread) before it returns;
// the box is dismissed as soon as it is activated, as a user would.
class ErrorBoxDismisser
{
public:
    ErrorBoxDismisser() { s_hook = SetWindowsHookExW(WH_CBT, hook, nullptr, GetCurrentThreadId()); }
    ~ErrorBoxDismisser() { UnhookWindowsHookEx(s_hook); }
    static inline int dismissed = 0;

private:
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HCBT_ACTIVATE) {
            auto window = reinterpret_cast<HWND>(wparam);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring(className) == L"#32770") {
                ++dismissed;
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
        }
        return CallNextHookEx(s_hook, code, wparam, lparam);
    }
    static inline HHOOK s_hook = nullptr;
};

void reportsTheSystemErrorWhenTheLaunchFails()
{
    Fixture f;
    ErrorBoxDismisser dismisser;
    WindowsInstallerLauncher launcher(nullptr);
    const InstallerLaunch launch = launcher.launch(f.path(L"broken.exe"));
    VQ_CHECK(launch.outcome == InstallerLaunch::Outcome::Failed);
    VQ_CHECK(launch.systemError != 0);
    std::printf("  (launch refused with Windows error %lu)\n", launch.systemError);
}

struct ChannelFixture {
    std::shared_ptr<vq::channels::ManualTaskRunner> runner = std::make_shared<vq::channels::ManualTaskRunner>();
    vq::channels::InProcessMessenger messenger { runner };
    std::vector<std::string> events;

    vq::channels::MethodReply call(const std::string &method, const EncodableValue &arguments)
    {
        vq::channels::MethodReply reply = vq::channels::MethodNotImplemented {};
        vq::channels::MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/windows_update_installer")
            .invokeMethod(method, arguments, [&](const vq::channels::MethodReply &r) {
                reply = r;
                events.push_back("reply");
            });
        runner->runUntilIdle();
        return reply;
    }
};

void channelAnswersBeforeTheWindowIsDestroyed()
{
    Fixture f;
    ChannelFixture c;
    HANDLE process = nullptr;
    WindowsInstallerLauncher launcher(nullptr, &process);
    UpdateInstallerChannelHandler handler(
        c.messenger.hostSide(), launcher, [&] { c.runner->post([&] { c.events.push_back("destroy"); }); });

    const auto reply = c.call("installAndExit", EncodableMap { { "path", toUtf8(f.probe) } });
    const auto *success = std::get_if<vq::channels::MethodSuccess>(&reply);
    VQ_REQUIRE(success);
    VQ_CHECK(success->value.isNull());
    VQ_CHECK((c.events == std::vector<std::string> { "reply", "destroy" }));
    if (process) {
        waitPumping(process);
        CloseHandle(process);
    }
}

void channelRefusalsCarryTheirCodesAndTexts()
{
    Fixture f;
    ChannelFixture c;
    ErrorBoxDismisser dismisser;
    WindowsInstallerLauncher launcher(nullptr);
    int destroyed = 0;
    UpdateInstallerChannelHandler handler(c.messenger.hostSide(), launcher, [&] { ++destroyed; });

    struct Row {
        const char *what;
        EncodableValue arguments;
        std::string code;
        std::string message;
    };
    const std::vector<Row> rows = {
        { "no arguments", {}, "windows_update_invalid_path", "安装包路径无效。" },
        { "path is a number", EncodableMap { { "path", 42 } }, "windows_update_invalid_path", "安装包路径无效。" },
        { "no path key", EncodableMap { { "file", toUtf8(f.probe) } }, "windows_update_invalid_path", "安装包路径无效。" },
        { "msi", EncodableMap { { "path", f.path(L"setup.msi") } }, "windows_update_invalid_path",
            "安装包必须是本地绝对路径的 EXE 文件。" },
        { "broken", EncodableMap { { "path", f.path(L"broken.exe") } }, "windows_update_launch_failed", "" },
    };
    for (const auto &row : rows) {
        const auto reply = c.call("installAndExit", row.arguments);
        const auto *error = std::get_if<vq::channels::MethodError>(&reply);
        if (!error) {
            fail(__FILE__, __LINE__, std::string("no error for: ") + row.what);
            continue;
        }
        VQ_CHECK_EQ(error->code, row.code);
        VQ_CHECK(error->details.isNull());
        if (!row.message.empty()) {
            VQ_CHECK_EQ(error->message.value_or(""), row.message);
        } else {
            const std::string text = error->message.value_or("");
            VQ_CHECK(text.rfind("无法启动更新安装程序（Windows error ", 0) == 0);
            VQ_CHECK(text.size() > 3 && text.substr(text.size() - 6) == "）。");
        }
    }
    VQ_CHECK_EQ(destroyed, 0);

    const auto unknown = c.call("install", EncodableMap { { "path", toUtf8(f.probe) } });
    VQ_CHECK(std::holds_alternative<vq::channels::MethodNotImplemented>(unknown));
}

} // namespace

int main()
{
    return run("tst_installer_win",
        {
            { "refusesEverythingButALocalAbsoluteExe", refusesEverythingButALocalAbsoluteExe },
            { "startsTheInstallerHiddenWithTheSilentSwitches", startsTheInstallerHiddenWithTheSilentSwitches },
            { "reportsTheSystemErrorWhenTheLaunchFails", reportsTheSystemErrorWhenTheLaunchFails },
            { "channelAnswersBeforeTheWindowIsDestroyed", channelAnswersBeforeTheWindowIsDestroyed },
            { "channelRefusalsCarryTheirCodesAndTexts", channelRefusalsCarryTheirCodesAndTexts },
        });
}
