#include "update/installer_launcher.h"
#include "update/installer_path.h"

#include <shellapi.h>

#include <string>

namespace vq::host {

namespace {

std::wstring toWide(const std::u16string &text)
{
    return std::wstring(text.begin(), text.end());
}

// The path names an existing regular file on a local drive. Symbolic links are followed, and the
// file they end at must be local too.
bool isExistingLocalFile(const std::wstring &path)
{
    const std::wstring root = path.substr(0, 3);
    switch (GetDriveTypeW(root.c_str())) {
    case DRIVE_FIXED:
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        break;
    default:
        // Mapped network drives, and roots that do not exist.
        return false;
    }
    HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = false;
    BY_HANDLE_FILE_INFORMATION info {};
    // A reserved device name ("NUL.exe", "COM1.exe") opens a device, not a disk file.
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        wchar_t finalPath[MAX_PATH * 4];
        const DWORD length = GetFinalPathNameByHandleW(file, finalPath, DWORD(std::size(finalPath)), FILE_NAME_NORMALIZED);
        if (length > 0 && length < std::size(finalPath)) {
            ok = std::wstring(finalPath, length).rfind(L"\\\\?\\UNC\\", 0) != 0;
        } else {
            // Without a final path (older file systems) the drive check above stands.
            ok = true;
        }
    }
    CloseHandle(file);
    return ok;
}

} // namespace

WindowsInstallerLauncher::WindowsInstallerLauncher(HWND owner, HANDLE *startedProcess)
    : m_owner(owner)
    , m_startedProcess(startedProcess)
{ }

InstallerLaunch WindowsInstallerLauncher::launch(const std::string &utf8Path)
{
    // Text that is not valid UTF-8 becomes an empty path, which fails the rules.
    const std::u16string path = utf8ToUtf16(utf8Path).value_or(std::u16string());
    if (!isLocalAbsoluteExePath(path, PathStyle::Windows)) {
        return { InstallerLaunch::Outcome::InvalidPath, 0 };
    }
    const std::wstring file = toWide(path);
    if (!isExistingLocalFile(file)) {
        return { InstallerLaunch::Outcome::InvalidPath, 0 };
    }

    const std::string parameters8(installerParameters);
    const std::wstring parameters(parameters8.begin(), parameters8.end());
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
    info.hwnd = m_owner;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = nullptr;
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        DWORD error = GetLastError();
        if (error == ERROR_SUCCESS) {
            // The shell's own error box may have cleared the thread's error; the SE_ERR_ code it
            // leaves in hInstApp still says what went wrong, and a failure never reports 0.
            error = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(info.hInstApp));
        }
        return { InstallerLaunch::Outcome::Failed, static_cast<unsigned long>(error) };
    }
    if (info.hProcess) {
        if (m_startedProcess) {
            *m_startedProcess = info.hProcess;
        } else {
            CloseHandle(info.hProcess);
        }
    }
    return { InstallerLaunch::Outcome::Started, 0 };
}

std::unique_ptr<InstallerLauncher> createInstallerLauncher(void *ownerWindow)
{
    return std::make_unique<WindowsInstallerLauncher>(static_cast<HWND>(ownerWindow));
}

} // namespace vq::host
