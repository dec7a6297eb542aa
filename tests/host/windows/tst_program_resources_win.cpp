// The program file's resources, as this test's own file carries them (the same resource script as
// velmotin.exe): the manifest Windows reads at start, the icon group 101, and the version that
// Explorer and the installer show.
#include "win_test.h"

#include <string>

using namespace vq::wintest;

namespace {

std::string resourceText(const wchar_t *type, WORD id)
{
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type);
    if (!resource) {
        return {};
    }
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const auto *bytes = static_cast<const char *>(LockResource(loaded));
    return bytes ? std::string(bytes, SizeofResource(nullptr, resource)) : std::string();
}

bool contains(const std::string &text, const char *part)
{
    return text.find(part) != std::string::npos;
}

void manifestRunsAsTheUserPerMonitorAwareOnWindows10()
{
    const std::string manifest = resourceText(MAKEINTRESOURCEW(24), 1);
    VQ_REQUIRE(!manifest.empty());
    VQ_CHECK(contains(manifest, R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"));
    VQ_CHECK(contains(manifest, "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2</dpiAwareness>"));
    VQ_CHECK(contains(manifest, R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)"));
    // The loader takes it: an activation context made from it, as from the program's start.
    const std::wstring file = thisExecutable();
    ACTCTXW context {};
    context.cbSize = sizeof(context);
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = file.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE made = CreateActCtxW(&context);
    VQ_CHECK(made != INVALID_HANDLE_VALUE);
    if (made != INVALID_HANDLE_VALUE) {
        ReleaseActCtx(made);
    }
}

void iconGroup101HoldsEverySizeOfTheProgramIcon()
{
    HRSRC group = FindResourceW(nullptr, MAKEINTRESOURCEW(101), MAKEINTRESOURCEW(14));
    VQ_REQUIRE(group);
    auto *directory = static_cast<BYTE *>(LockResource(LoadResource(nullptr, group)));
    VQ_REQUIRE(directory);
    // Five images, 16 to 128 pixels, each 32 bits with alpha.
    VQ_CHECK_EQ(reinterpret_cast<const WORD *>(directory)[2], WORD(5));
    for (const int side : { 16, 32, 48, 64, 128 }) {
        const int id = LookupIconIdFromDirectoryEx(directory, TRUE, side, side, LR_DEFAULTCOLOR);
        VQ_REQUIRE(id != 0);
        HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(101), IMAGE_ICON, side, side, 0));
        VQ_REQUIRE(icon);
        ICONINFO info {};
        VQ_REQUIRE(GetIconInfo(icon, &info));
        BITMAP bitmap {};
        GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
        VQ_CHECK_EQ(bitmap.bmWidth, LONG(side));
        VQ_CHECK_EQ(bitmap.bmHeight, LONG(side));
        // The brand colour fills the icon; its corners are clear.
        HDC screen = GetDC(nullptr);
        BITMAPINFO format {};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = side;
        format.bmiHeader.biHeight = -side;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(std::size_t(side) * std::size_t(side));
        GetDIBits(screen, info.hbmColor, 0, UINT(side), pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        VQ_CHECK_EQ(pixels[std::size_t(side / 8) * std::size_t(side) + std::size_t(side / 8)], DWORD(0xFF1F6FEB));
        VQ_CHECK_EQ(pixels[0] >> 24, DWORD(0));
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

// A string of the version, from the block the translation table names (as Explorer finds it).
std::wstring versionString(const std::vector<BYTE> &block, const wchar_t *name)
{
    WORD *translation = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &size) || size < 4) {
        return {};
    }
    wchar_t language[16];
    swprintf(language, 16, L"%04x%04x", translation[0], translation[1]);
    wchar_t *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + name;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void **>(&value), &length) || !value) {
        return {};
    }
    return std::wstring(value, length > 0 && value[length - 1] == L'\0' ? length - 1 : length);
}

void versionNamesTheProductAndTheApplicationsVersion()
{
    const std::wstring file = thisExecutable();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    VQ_REQUIRE(size > 0);
    std::vector<BYTE> block(size);
    VQ_REQUIRE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));

    // Chinese (PRC), in Unicode.
    WORD *translation = nullptr;
    UINT translationSize = 0;
    VQ_REQUIRE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &translationSize));
    VQ_REQUIRE(translationSize == 4);
    VQ_CHECK_EQ(translation[0], WORD(0x0804));
    VQ_CHECK_EQ(translation[1], WORD(1200));
    VQ_CHECK(versionString(block, L"ProductName") == L"砺言");
    VQ_CHECK(versionString(block, L"FileDescription") == L"砺言");
    VQ_CHECK(versionString(block, L"InternalName") == L"velmotin");
    VQ_CHECK(versionString(block, L"OriginalFilename") == L"velmotin.exe");
    // The application's version with this build's number.
    const std::string expected = std::string(VQ_APP_VERSION) + "." + VQ_BUILD_NUMBER;
    VQ_CHECK_EQ(toUtf8(versionString(block, L"FileVersion")), expected);
    VQ_CHECK_EQ(toUtf8(versionString(block, L"ProductVersion")), expected);

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    VQ_REQUIRE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed);
    const std::string numbers = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) + "."
        + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
    VQ_CHECK_EQ(numbers, expected);
    VQ_CHECK_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    VQ_CHECK_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    VQ_CHECK_EQ(fixed->dwFileType, DWORD(VFT_APP));
}

} // namespace

int main()
{
    return run("tst_program_resources_win",
        {
            { "manifestRunsAsTheUserPerMonitorAwareOnWindows10", manifestRunsAsTheUserPerMonitorAwareOnWindows10 },
            { "iconGroup101HoldsEverySizeOfTheProgramIcon", iconGroup101HoldsEverySizeOfTheProgramIcon },
            { "versionNamesTheProductAndTheApplicationsVersion", versionNamesTheProductAndTheApplicationsVersion },
        });
}
