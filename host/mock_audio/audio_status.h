#pragma once

#include <cstdint>
#include <string>

namespace vq::host::mock_interview {

// Status codes of the audio streams, in the form Windows' audio APIs report them (HRESULTs). The
// Linux streams map their own failures onto the same few codes, so the engine reacts alike.
using HResult = std::int32_t;

inline constexpr HResult hrOk = 0;
inline constexpr HResult hrFail = HResult(0x80004005U);
inline constexpr HResult hrUnexpected = HResult(0x8000FFFFU);
inline constexpr HResult hrOutOfMemory = HResult(0x8007000EU);
inline constexpr HResult hrAccessDenied = HResult(0x80070005U);
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND): no default endpoint of that kind.
inline constexpr HResult hrNotFound = HResult(0x80070490U);
inline constexpr HResult hrDeviceInvalidated = HResult(0x88890004U);
inline constexpr HResult hrUnsupportedFormat = HResult(0x88890008U);
inline constexpr HResult hrServiceNotRunning = HResult(0x88890010U);
inline constexpr HResult hrResourcesInvalidated = HResult(0x88890026U);

[[nodiscard]] constexpr bool failed(HResult hr) { return hr < 0; }

// "HRESULT 0x8889000A": the code as eight upper-case hexadecimal digits.
[[nodiscard]] std::string formatHresult(HResult hr);

// The host's trimming of UTF-8 texts: every character with the Unicode White_Space property goes at
// both ends. A byte that does not start a complete 2-, 3- or 4-byte form counts as one character
// of its own value, so a stray 0x85 or 0xA0 byte is white space too.
[[nodiscard]] std::string trimWhiteSpace(const std::string &text);

} // namespace vq::host::mock_interview
