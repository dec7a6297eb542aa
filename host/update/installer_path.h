#pragma once

#include <optional>
#include <string>

namespace vq::host {

// How a platform spells absolute paths.
enum class PathStyle {
    // A drive letter, a colon and a separator ("C:\" or "C:/"); both "\" and "/" separate.
    Windows,
    // One leading "/"; only "/" separates.
    Posix,
};

// UTF-8 to UTF-16 that refuses malformed input: bad or truncated sequences, overlong forms,
// surrogate code points and values above U+10FFFF give none.
[[nodiscard]] std::optional<std::u16string> utf8ToUtf16(const std::string &text);

// The part of the installer path rules that needs no file system: the path is absolute on a local
// drive, names a file, and that file's extension is ".exe" in any letter case.
//
// Refused as well, so that nothing but a plain local file can be started: network and device paths
// (two leading separators: "\\server\share", "\\?\", "\\.\"), a colon anywhere but after the drive
// letter (alternate data streams), and control characters (an embedded NUL would cut the path short
// between the check and the launch).
[[nodiscard]] bool isLocalAbsoluteExePath(const std::u16string &path, PathStyle style);

} // namespace vq::host
