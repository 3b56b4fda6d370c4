/*
 * Checks and normalises INI section names, key names and values before any file is read or
 * written.
 */
#include "platform/IniNames.h"

namespace zvr::platform {

namespace {

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

} // namespace

std::string TrimIniText(const std::string& text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    // The length runs from the first to the last non-blank: "  ab \t" gives begin 2, last 3, so
    // "ab".
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

std::optional<IniWriteNames> IniNamesToWrite(const std::string& section, const std::string& key) {
    IniWriteNames names{TrimIniText(section), TrimIniText(key)};
    // The checks apply to the trimmed names, so a key of " ;x" is refused as a comment line.
    if (names.section.empty() || HasLineBreak(names.section) ||
        names.section.find(']') != std::string::npos || names.key.empty() || HasLineBreak(names.key) ||
        names.key.find('=') != std::string::npos || names.key[0] == '[' || names.key[0] == ';') {
        return std::nullopt;
    }
    return names;
}

std::string IniOneLine(std::string value) {
    // "a\r\nb" becomes "ab"; the breaks are not replaced by spaces.
    std::erase_if(value, [](char c) { return c == '\r' || c == '\n'; });
    return value;
}

} // namespace zvr::platform
