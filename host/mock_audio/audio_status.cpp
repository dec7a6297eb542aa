#include "mock_audio/audio_status.h"

#include <cstdio>

namespace vq::host::mock_interview {

std::string formatHresult(HResult hr)
{
    char text[32];
    std::snprintf(text, sizeof text, "HRESULT 0x%08lX", static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
    return text;
}

namespace {

bool isWhiteSpace(std::uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A)
        || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct Character {
    std::uint32_t value;
    std::size_t length;
};

// The character starting at `i`; overlong forms are decoded as they stand.
Character decodeAt(const std::string &text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t extra = 0;
    std::uint32_t value = lead;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
    }
    if (extra == 0 || i + extra >= text.size()) {
        return { lead, 1 };
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return { lead, 1 };
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    return { value, extra + 1 };
}

} // namespace

std::string trimWhiteSpace(const std::string &text)
{
    // Characters are read from the front, so the end is found by walking the whole text once.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seenContent = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const Character c = decodeAt(text, i);
        if (!isWhiteSpace(c.value)) {
            if (!seenContent) {
                begin = i;
                seenContent = true;
            }
            end = i + c.length;
        }
        i += c.length;
    }
    return seenContent ? text.substr(begin, end - begin) : std::string();
}

} // namespace vq::host::mock_interview
