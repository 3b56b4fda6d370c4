#pragma once

#include <optional>
#include <string>

namespace zvr::platform {

// The rules both systems' IniFile apply to the names and values a call passes, before the file is read or
// the system is asked.

// Blanks (spaces and tabs) taken off both ends, as names and values are read.
std::string TrimIniText(const std::string& text);

// The section and key names a write stores: trimmed of blanks; nothing when a file cannot hold them (an
// empty name, a line break in either, a ']' in the section's name, a '=' in the key's, or a key that would
// read as a section or a comment).
struct IniWriteNames {
    std::string section;
    std::string key;
};
std::optional<IniWriteNames> IniNamesToWrite(const std::string& section, const std::string& key);

// A value as the one line it is stored on: its line breaks dropped (a value must not smuggle in keys of its
// own).
std::string IniOneLine(std::string value);

} // namespace zvr::platform
