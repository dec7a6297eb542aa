#include "update/installer_path.h"

#include <cstdint>

namespace vq::host {

std::optional<std::u16string> utf8ToUtf16(const std::string &text)
{
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = std::uint8_t(text[i]);
        std::uint32_t code = 0;
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        if (length > n - i) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = std::uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += length;
    }
    return out;
}

namespace {

bool isSeparator(char16_t c, PathStyle style)
{
    return c == u'/' || (style == PathStyle::Windows && c == u'\\');
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

bool isLocalAbsoluteExePath(const std::u16string &path, PathStyle style)
{
    for (const char16_t c : path) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }

    // The root: where the first name may begin.
    std::size_t rootEnd = 0;
    if (style == PathStyle::Windows) {
        // "C:\…" only. "C:setup.exe" is relative to the drive's current folder; "\\server\share"
        // and "\\?\…" are network and device paths.
        if (path.size() < 3 || !isAsciiLetter(path[0]) || path[1] != u':' || !isSeparator(path[2], style)) {
            return false;
        }
        rootEnd = 3;
    } else {
        if (path.empty() || !isSeparator(path[0], style)) {
            return false;
        }
        rootEnd = 1;
    }
    // A second separator right after the root still names no network share on a drive, but
    // "//host/share" on POSIX systems may; refused in both styles for one simple rule.
    if (style == PathStyle::Posix && path.size() > 1 && isSeparator(path[1], style)) {
        return false;
    }
    if (path.find(u':', style == PathStyle::Windows ? 2 : 0) != std::u16string::npos) {
        return false;
    }

    std::size_t nameStart = rootEnd;
    for (std::size_t i = rootEnd; i < path.size(); ++i) {
        if (isSeparator(path[i], style)) {
            nameStart = i + 1;
        }
    }
    const std::u16string name = path.substr(nameStart);
    if (name.empty()) {
        return false;
    }
    const std::size_t dot = name.rfind(u'.');
    // A name whose only dot is its first character (".exe") has no extension.
    if (dot == std::u16string::npos || dot == 0) {
        return false;
    }
    const std::u16string extension = name.substr(dot);
    static const std::u16string exe = u".exe";
    if (extension.size() != exe.size()) {
        return false;
    }
    for (std::size_t i = 0; i < exe.size(); ++i) {
        if (asciiLower(extension[i]) != exe[i]) {
            return false;
        }
    }
    return true;
}

} // namespace vq::host
