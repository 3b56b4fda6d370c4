/*
 * Checks that a settings file holds text and, when it does not, moves it to a free side name
 * before it is read. IsReadableSettings treats the bytes as ANSI or UTF-16 depending on the
 * byte-order mark, and judges each unit with IsTextUnit. SetAsideDamagedSettings calls it only
 * after the size check passes.
 */
#include "app/SettingsFileCheck.h"

#include "platform/SideFile.h"

#include <algorithm>
#include <cstddef>

namespace zvr {

namespace {

bool IsTextUnit(std::uint32_t unit) {
    return unit >= 0x20 || unit == '\t' || unit == '\n' || unit == '\r' || unit == 0x1A;
}

} // namespace

bool IsReadableSettings(const std::string& bytes) {
    const bool utf16Le = bytes.rfind("\xFF\xFE", 0) == 0;
    const bool utf16Be = bytes.rfind("\xFE\xFF", 0) == 0;
    if (utf16Le || utf16Be) {
        // An odd length would leave half a unit at the end, and the loop reads bytes[at + 1], so
        // such a file is refused first; a file holding only the mark passes.
        if (bytes.size() % 2 != 0) {
            return false;
        }
        for (std::size_t at = 2; at < bytes.size(); at += 2) {
            const auto first = static_cast<unsigned char>(bytes[at]);
            const auto second = static_cast<unsigned char>(bytes[at + 1]);
            if (!IsTextUnit(utf16Le ? (second << 8 | first) : (first << 8 | second))) {
                return false;
            }
        }
        return true;
    }
    // With no mark each byte is one unit, so an empty file counts as readable.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return IsTextUnit(static_cast<unsigned char>(c)); });
}

TSettingsFileCheck SetAsideDamagedSettings(const platform::FileSystem& files, const std::string& path) {
    if (!files.FileExists(path)) {
        return {};
    }
    try {
        // The size is checked first, so a file past kLargestSettingsFile is set aside without
        // being read.
        if (files.FileSize(path) <= kLargestSettingsFile && IsReadableSettings(files.ReadFile(path))) {
            return {};
        }
    } catch (const platform::EFileError&) {
        return {}; // unreadable is not damaged: the reads give the defaults, the writes report
    }
    const std::string keptAs = platform::FreeSideName(files, path, ".damaged");
    if (!files.MoveFile(path, keptAs)) {
        return {TSettingsFileCheck::Outcome::Damaged, {}};
    }
    return {TSettingsFileCheck::Outcome::SetAside, keptAs};
}

} // namespace zvr
