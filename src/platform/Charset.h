#pragma once

#include <optional>
#include <string>

namespace zvr::platform {

// Text inside the program is ANSI (Windows-1252); the host speaks UTF-8.
// The five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) map to
// the C1 controls of the same value, as Windows does, so every ANSI text
// survives a round trip.

std::string AnsiToUtf8(const std::string& ansi);

// Appends one character, a code point up to U+10FFFF, in UTF-8 (for texts the program decodes itself: the
// registry's escapes, UTF-16 files).
void AppendUtf8(std::string& out, char32_t cp);

// Characters without an ANSI form, and bytes that are not valid UTF-8,
// become '?'.
std::string Utf8ToAnsi(const std::string& utf8);

// The ANSI form, or nothing when any character would be lost. File names
// that cannot be written in ANSI are unreachable for the program.
std::optional<std::string> Utf8ToAnsiExact(const std::string& utf8);

} // namespace zvr::platform
