// Screen capture through GDI and GDI+, answered over the screenshot channel as PNG data URLs that
// decode, and the region overlay driven by its window messages.
#include "import_hook.h"
#include "screenshot/screen_capture_win.h"
#include "screenshot/screenshot_channel.h"
#include "win_test.h"

#include <channels/in_process_messenger.h>
#include <channels/method_channel.h>

#include <algorithm>
#include <cstring>
#include <objidl.h>
#include <wincrypt.h>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

using namespace vq::host;
using namespace vq::wintest;
using vq::channels::EncodableMap;
using vq::channels::EncodableValue;
using vq::channels::MethodReply;

namespace {

struct DecodedPng {
    UINT width = 0;
    UINT height = 0;
    std::vector<std::uint8_t> bytes;
    // The colour at (x, y), 0xAARRGGBB.
    std::function<Gdiplus::ARGB(int, int)> pixel;
};

// Decodes a data URL with the crypto API and the PNG in it with GDI+.
std::optional<DecodedPng> decodeDataUrl(const std::string &url)
{
    const std::string prefix = "data:image/png;base64,";
    if (url.rfind(prefix, 0) != 0) {
        return std::nullopt;
    }
    const std::string text = url.substr(prefix.size());
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.c_str(), DWORD(text.size()), CRYPT_STRING_BASE64, nullptr, &size, nullptr, nullptr)) {
        return std::nullopt;
    }
    DecodedPng png;
    png.bytes.resize(size);
    if (!CryptStringToBinaryA(text.c_str(), DWORD(text.size()), CRYPT_STRING_BASE64, png.bytes.data(), &size, nullptr, nullptr)) {
        return std::nullopt;
    }
    static const std::uint8_t signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (png.bytes.size() < 33 || !std::equal(signature, signature + 8, png.bytes.begin())) {
        return std::nullopt;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, png.bytes.size());
    std::memcpy(GlobalLock(memory), png.bytes.data(), png.bytes.size());
    GlobalUnlock(memory);
    IStream *stream = nullptr;
    CreateStreamOnHGlobal(memory, TRUE, &stream);
    auto bitmap = std::shared_ptr<Gdiplus::Bitmap>(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) {
        return std::nullopt;
    }
    png.width = bitmap->GetWidth();
    png.height = bitmap->GetHeight();
    png.pixel = [bitmap](int x, int y) {
        Gdiplus::Color color;
        bitmap->GetPixel(x, y, &color);
        return color.GetValue();
    };
    return png;
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8)
        | std::uint32_t(bytes[at + 3]);
}

struct ChannelFixture {
    std::shared_ptr<vq::channels::ManualTaskRunner> runner = std::make_shared<vq::channels::ManualTaskRunner>();
    vq::channels::InProcessMessenger messenger { runner };
    GdiScreenCapture capture;
    Win32RegionOverlayFactory overlays;
    ScreenshotChannelHandler handler { messenger.hostSide(), capture, overlays };

    // Sends the call; `replies` receives its answer once the runner delivers it.
    void send(const std::string &method, std::vector<MethodReply> &replies)
    {
        vq::channels::MethodChannel(messenger.appSide(), "com.tesvard.vasterquill/desktop_screenshot")
            .invokeMethod(method, {}, [&replies](const MethodReply &r) { replies.push_back(r); });
    }

    MethodReply call(const std::string &method)
    {
        std::vector<MethodReply> replies;
        send(method, replies);
        runner->runUntilIdle();
        return replies.empty() ? MethodReply(vq::channels::MethodNotImplemented {}) : replies.front();
    }

    // Runs posted tasks and window messages until `done`.
    bool pumpUntil(const std::function<bool()> &done)
    {
        return vq::wintest::pumpUntil([&] {
            runner->runUntilIdle();
            return done();
        });
    }
};

// A red square on the screen, topmost, so a capture has something known to find.
HWND showRedSquare(int x, int y, int side)
{
    static const ATOM registered = [] {
        WNDCLASSEXW c {};
        c.cbSize = sizeof(c);
        c.lpfnWndProc = DefWindowProcW;
        c.hInstance = GetModuleHandleW(nullptr);
        c.hbrBackground = CreateSolidBrush(RGB(255, 0, 0));
        c.lpszClassName = L"VelmotinTestRedSquare";
        return RegisterClassExW(&c);
    }();
    (void)registered;
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"VelmotinTestRedSquare", L"", WS_POPUP | WS_VISIBLE, x, y, side, side,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(window);
    return window;
}

void primaryDisplayIsAPngOfTheScreensSize()
{
    ChannelFixture c;
    const auto reply = c.call("capturePrimaryDisplay");
    const auto *success = std::get_if<vq::channels::MethodSuccess>(&reply);
    VQ_REQUIRE(success);
    const auto *url = success->value.getIf<std::string>();
    VQ_REQUIRE(url);
    const auto png = decodeDataUrl(*url);
    VQ_REQUIRE(png);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    VQ_CHECK(width > 0 && height > 0);
    VQ_CHECK_EQ(int(png->width), width);
    VQ_CHECK_EQ(int(png->height), height);
    // The PNG's own header says the same.
    VQ_CHECK_EQ(bigEndian32(png->bytes, 16), std::uint32_t(width));
    VQ_CHECK_EQ(bigEndian32(png->bytes, 20), std::uint32_t(height));
}

void captureHoldsTheScreensPixels()
{
    HWND square = showRedSquare(40, 50, 60);
    VQ_REQUIRE(square);
    vq::wintest::pumpUntil([] { return false; }, 300);
    const auto url = GdiScreenCapture().captureDataUrl({ 50, 60, 70, 80 });
    DestroyWindow(square);
    VQ_REQUIRE(url);
    const auto png = decodeDataUrl(*url);
    VQ_REQUIRE(png);
    VQ_CHECK_EQ(png->width, UINT(20));
    VQ_CHECK_EQ(png->height, UINT(20));
    VQ_CHECK_EQ(png->pixel(10, 10) & 0x00FFFFFF, Gdiplus::ARGB(0xFF0000));
}

// The raster operations of the capture's copies from the screen.
std::vector<DWORD> g_screenCopies;
ImportHook *g_bitBltHook = nullptr;

BOOL WINAPI recordBitBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD operation)
{
    g_screenCopies.push_back(operation);
    return g_bitBltHook->original<BOOL(WINAPI *)(HDC, int, int, int, int, HDC, int, int, DWORD)>()(
        target, x, y, width, height, source, sourceX, sourceY, operation);
}

// Windows leaves layered windows (tool windows, overlays, many a test's question) out of a copy of
// the screen unless it is asked for them: SRCCOPY | CAPTUREBLT (0x40CC0020).
void captureCopiesTheScreenWithLayeredWindows()
{
    ImportHook hook("gdi32.dll", "BitBlt", reinterpret_cast<void *>(&recordBitBlt));
    VQ_REQUIRE(hook.installed());
    g_bitBltHook = &hook;
    g_screenCopies.clear();
    VQ_REQUIRE(GdiScreenCapture().captureDataUrl({ 0, 0, 40, 30 }));
    VQ_REQUIRE(g_screenCopies.size() == 1);
    VQ_CHECK_EQ(g_screenCopies.front(), DWORD(0x40CC0020));
}

void emptyRegionFails()
{
    GdiScreenCapture capture;
    VQ_CHECK(!capture.captureDataUrl({ 10, 10, 10, 50 }));
    VQ_CHECK(!capture.captureDataUrl({ 10, 10, 5, 50 }));
}

void base64OfTheCryptoApiHasNoLineBreaks()
{
    std::vector<std::uint8_t> bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7);
    }
    const auto text = GdiScreenCapture::base64(bytes);
    VQ_REQUIRE(text);
    VQ_CHECK(text->find('\n') == std::string::npos && text->find('\r') == std::string::npos);
    VQ_CHECK(text->find('\0') == std::string::npos);
    VQ_CHECK_EQ(text->size(), std::size_t(268));
    VQ_CHECK_EQ(*GdiScreenCapture::base64({ 'M', 'a', 'n' }), std::string("TWFu"));
    VQ_CHECK_EQ(*GdiScreenCapture::base64({ 'M', 'a' }), std::string("TWE="));
}

void permissionsAreAlwaysGranted()
{
    ChannelFixture c;
    for (const char *method : { "checkPermissions", "requestPermissions" }) {
        const auto reply = c.call(method);
        const auto *success = std::get_if<vq::channels::MethodSuccess>(&reply);
        VQ_REQUIRE(success);
        VQ_CHECK(success->value == EncodableValue(EncodableMap { { "screen_capture_granted", true } }));
    }
    VQ_CHECK(std::holds_alternative<vq::channels::MethodNotImplemented>(c.call("captureWindow")));
}

LPARAM point(int x, int y)
{
    return MAKELPARAM(x, y);
}

void draggedRegionIsCapturedFromTheVirtualScreen()
{
    ChannelFixture c;
    std::vector<MethodReply> replies;
    c.send("captureSelection", replies);
    c.runner->runUntilIdle();
    RegionSelection *selection = c.handler.selection();
    VQ_REQUIRE(selection && selection->overlay());
    HWND overlay = regionOverlayWindow(*selection->overlay());
    VQ_REQUIRE(overlay);
    VQ_CHECK(IsWindowVisible(overlay));
    wchar_t className[64] = {};
    GetClassNameW(overlay, className, 64);
    VQ_CHECK(std::wstring(className) == L"VelmotinScreenshotOverlay");
    VQ_CHECK((GetWindowLongW(overlay, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST))
        == (WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));

    // A second request while the overlay is up is refused.
    const auto busy = c.call("captureSelection");
    const auto *busyError = std::get_if<vq::channels::MethodError>(&busy);
    VQ_REQUIRE(busyError);
    VQ_CHECK_EQ(busyError->code, std::string("desktop_screenshot_selection_running"));
    VQ_CHECK_EQ(busyError->message.value_or(""), std::string("已经在截取题目，请先完成当前框选。"));

    // 8 × 7 pixels: too small, the overlay stays and waits for another drag.
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(10, 10));
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(18, 17));
    VQ_CHECK(IsWindowVisible(overlay));
    VQ_CHECK(!selection->hasSelection());

    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(40, 30));
    SendMessageW(overlay, WM_MOUSEMOVE, MK_LBUTTON, point(60, 50));
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(10, 10));
    VQ_CHECK(!IsWindowVisible(overlay));
    VQ_CHECK(selection->hasSelection());
    VQ_CHECK((selection->selectionRect() == ScreenRect { 10, 10, 40, 30 }));

    VQ_REQUIRE(c.pumpUntil([&] { return !replies.empty(); }));
    const auto *success = std::get_if<vq::channels::MethodSuccess>(&replies.front());
    VQ_REQUIRE(success);
    const auto png = decodeDataUrl(*success->value.getIf<std::string>());
    VQ_REQUIRE(png);
    VQ_CHECK_EQ(png->width, UINT(30));
    VQ_CHECK_EQ(png->height, UINT(20));

    // Answered: the next request opens a new overlay.
    std::vector<MethodReply> next;
    c.send("captureSelection", next);
    c.runner->runUntilIdle();
    VQ_REQUIRE(c.handler.selection() && !c.handler.selection()->done());
    SendMessageW(regionOverlayWindow(*c.handler.selection()->overlay()), WM_KEYDOWN, VK_ESCAPE, 0);
    c.runner->runUntilIdle();
    VQ_REQUIRE(next.size() == 1);
}

void escapeAfterATooSmallDragAnswersNull()
{
    ChannelFixture c;
    std::vector<MethodReply> replies;
    c.send("captureSelection", replies);
    c.runner->runUntilIdle();
    HWND overlay = regionOverlayWindow(*c.handler.selection()->overlay());
    SendMessageW(overlay, WM_LBUTTONDOWN, MK_LBUTTON, point(100, 100));
    SendMessageW(overlay, WM_LBUTTONUP, 0, point(103, 130));
    VQ_CHECK(replies.empty());
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
    VQ_CHECK(!IsWindowVisible(overlay));
    c.runner->runUntilIdle();
    VQ_REQUIRE(replies.size() == 1);
    const auto *success = std::get_if<vq::channels::MethodSuccess>(&replies.front());
    VQ_REQUIRE(success);
    VQ_CHECK(success->value.isNull());
}

} // namespace

int main()
{
    return run("tst_screenshot_win",
        {
            { "primaryDisplayIsAPngOfTheScreensSize", primaryDisplayIsAPngOfTheScreensSize },
            { "captureHoldsTheScreensPixels", captureHoldsTheScreensPixels },
            { "captureCopiesTheScreenWithLayeredWindows", captureCopiesTheScreenWithLayeredWindows },
            { "emptyRegionFails", emptyRegionFails },
            { "base64OfTheCryptoApiHasNoLineBreaks", base64OfTheCryptoApiHasNoLineBreaks },
            { "permissionsAreAlwaysGranted", permissionsAreAlwaysGranted },
            { "draggedRegionIsCapturedFromTheVirtualScreen", draggedRegionIsCapturedFromTheVirtualScreen },
            { "escapeAfterATooSmallDragAnswersNull", escapeAfterATooSmallDragAnswersNull },
        });
}
