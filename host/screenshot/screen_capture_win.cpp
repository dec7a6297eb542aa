#include "screenshot/screen_capture_win.h"

#include <objidl.h>
#include <wincrypt.h>
// GDI+ expects min and max from the Windows headers.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <memory>

namespace vq::host {

namespace {

void startGdiplusOnce()
{
    static const bool started = [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }();
    (void)started;
}

bool pngEncoder(CLSID *clsid)
{
    UINT count = 0;
    UINT size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) {
        return false;
    }
    std::vector<std::uint8_t> buffer(size);
    auto *codecs = reinterpret_cast<Gdiplus::ImageCodecInfo *>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && std::wstring(codecs[i].MimeType) == L"image/png") {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> encodePng(HBITMAP bitmap)
{
    CLSID encoder;
    if (!pngEncoder(&encoder)) {
        return std::nullopt;
    }
    IStream *stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> png;
    {
        Gdiplus::Bitmap image(bitmap, nullptr);
        if (image.GetLastStatus() == Gdiplus::Ok && image.Save(stream, &encoder, nullptr) == Gdiplus::Ok) {
            HGLOBAL memory = nullptr;
            if (SUCCEEDED(GetHGlobalFromStream(stream, &memory)) && memory) {
                STATSTG stat {};
                const SIZE_T globalSize = GlobalSize(memory);
                // The stream's own size, not the block's, which may be rounded up.
                const SIZE_T size = SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME))
                    ? std::min<SIZE_T>(SIZE_T(stat.cbSize.QuadPart), globalSize)
                    : globalSize;
                if (const void *bytes = GlobalLock(memory)) {
                    if (size > 0) {
                        const auto *begin = static_cast<const std::uint8_t *>(bytes);
                        png.emplace(begin, begin + size);
                    }
                    GlobalUnlock(memory);
                }
            }
        }
    }
    stream->Release();
    return png;
}

} // namespace

GdiScreenCapture::GdiScreenCapture()
{
    startGdiplusOnce();
}

ScreenRect GdiScreenCapture::primaryDisplay()
{
    return { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
}

ScreenRect GdiScreenCapture::virtualScreen()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return { left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN) };
}

std::optional<std::vector<std::uint8_t>> GdiScreenCapture::capturePng(const ScreenRect &region)
{
    const int width = region.width();
    const int height = region.height();
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    startGdiplusOnce();
    HDC screen = GetDC(nullptr);
    if (!screen) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> png;
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        const bool copied = BitBlt(memory, 0, 0, width, height, screen, region.left, region.top, SRCCOPY | CAPTUREBLT);
        SelectObject(memory, previous);
        if (copied) {
            png = encodePng(bitmap);
        }
        DeleteObject(bitmap);
    }
    if (memory) {
        DeleteDC(memory);
    }
    ReleaseDC(nullptr, screen);
    return png;
}

std::optional<std::string> GdiScreenCapture::base64(const std::vector<std::uint8_t> &bytes)
{
    if (bytes.empty()) {
        return std::nullopt;
    }
    const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
    DWORD length = 0;
    if (!CryptBinaryToStringA(bytes.data(), DWORD(bytes.size()), flags, nullptr, &length) || length == 0) {
        return std::nullopt;
    }
    std::string text(length, '\0');
    if (!CryptBinaryToStringA(bytes.data(), DWORD(bytes.size()), flags, text.data(), &length)) {
        return std::nullopt;
    }
    text.resize(std::min<std::size_t>(text.size(), length));
    while (!text.empty() && text.back() == '\0') {
        text.pop_back();
    }
    return text;
}

std::optional<std::string> GdiScreenCapture::captureDataUrl(const ScreenRect &region)
{
    const auto png = capturePng(region);
    if (!png) {
        return std::nullopt;
    }
    const auto text = base64(*png);
    if (!text) {
        return std::nullopt;
    }
    return std::string(pngDataUrlPrefix) + *text;
}

} // namespace vq::host
