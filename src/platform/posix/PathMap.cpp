/*
 * Maps a Windows-style path to a host path under a Wine prefix. ToHost picks a starting folder:
 * the prefix's dosdevices link for a drive letter (or drive_c for c), the root for a leading
 * separator, or nothing for a relative path. It then splits and folds the components and converts
 * each from ANSI to UTF-8. A path found as written returns at once, and a missing name is matched
 * case-blind against its folder's entries. DefaultPrefix picks the prefix from WINEPREFIX, then
 * HOME, then the password entry.
 */
#include "platform/PathMap.h"

#include "platform/Charset.h"
#include "platform/Text.h"

#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits from start on either separator, drops empty and "." parts and lets ".." cancel the part
// before it; e.g. "a\b\..\.\c" gives {a, c}. A ".." with nothing to cancel is kept only for a
// relative path, so "..\x" gives {.., x} but an absolute "\..\x" gives {x}.
std::vector<std::string> SplitComponents(const std::string& path, std::size_t start, bool absolute) {
    std::vector<std::string> parts;
    std::size_t i = start;
    while (i < path.size()) {
        std::size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) {
            ++end;
        }
        std::string part = path.substr(i, end - i);
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.push_back(part);
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // Steps past the separator; a trailing separator makes i reach the size and ends the loop.
        i = end + 1;
    }
    return parts;
}

bool EntryExists(const fs::path& p) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as present; any error
    // counts as absent.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// The name of an entry of dir that equals name without regard to case.
std::optional<fs::path> FindWithoutCase(const fs::path& dir, const std::string& ansiName) {
    const std::string wanted = UpperCaseAnsi(ansiName);
    // An empty dir stands for the working directory.
    DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
    if (listing == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* item = ::readdir(listing)) {
        std::string hostName = item->d_name;
        if (hostName == "." || hostName == "..") {
            continue;
        }
        // Host names with no exact ANSI form are skipped. Among several matches the least name by
        // byte order wins, so the result does not depend on readdir's order.
        auto ansi = Utf8ToAnsiExact(hostName);
        if (ansi && UpperCaseAnsi(*ansi) == wanted && (!best || hostName < *best)) {
            best = hostName;
        }
    }
    ::closedir(listing);
    if (!best) {
        return std::nullopt;
    }
    return fs::path(*best);
}

} // namespace

PathMap::PathMap(fs::path prefix) : prefix_(std::move(prefix)) {}

fs::path PathMap::DefaultPrefix() {
    // A set but empty variable counts as unset.
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
        return fs::path(prefix);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".wine";
    }
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        return fs::path(pw->pw_dir) / ".wine";
    }
    return fs::path(".wine");
}

// Only an ASCII letter followed by ':' counts, so "C:foo" matches and "1:" does not.
bool PathMap::HasDriveLetter(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    char c = path[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The dosdevices link is used when fs::exists, which follows it, finds a target. For c alone,
// drive_c is the fallback; other letters get the link path even when nothing is there.
fs::path PathMap::DriveRoot(char letter) const {
    fs::path link = prefix_ / "dosdevices" / (std::string(1, letter) + ":");
    std::error_code ec;
    if (fs::exists(link, ec)) {
        return link;
    }
    if (letter == 'c') {
        return prefix_ / "drive_c";
    }
    return link;
}

fs::path PathMap::ToHost(const std::string& path) const {
    fs::path current;
    std::size_t start = 0;
    bool absolute = true;
    if (HasDriveLetter(path)) {
        char letter = path[0];
        // The link is looked up under the lower-case letter, so "C:" and "c:" map alike.
        if (letter >= 'A' && letter <= 'Z') {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
        current = DriveRoot(letter);
        // Skipping only the letter and colon is enough: a separator right after it gives an empty
        // component, which SplitComponents drops.
        start = 2;
    } else if (!path.empty() && IsSeparator(path[0])) {
        current = "/";
        start = 1;
    } else {
        // Current stays empty, so the result stays relative to the working directory.
        absolute = false;
    }

    const std::vector<std::string> parts = SplitComponents(path, start, absolute);
    // A path that exists as written needs one look-up: every folder on its way then exists as written too,
    // and is what the case-blind walk below would take.
    fs::path asWritten = current;
    for (const std::string& part : parts) {
        asWritten /= AnsiToUtf8(part);
    }
    if (!parts.empty() && EntryExists(asWritten)) {
        return asWritten;
    }
    // A name not there yet in a folder that is: only that folder is searched for another case of it.
    const fs::path folder = parts.size() == 1 ? current : asWritten.parent_path();
    // When there is one part, folder is current, which is empty for a relative path, so the
    // working directory is listed.
    if (!parts.empty() && parts.back() != ".." && (parts.size() == 1 || EntryExists(folder))) {
        if (auto found = FindWithoutCase(folder, parts.back())) {
            return folder / *found;
        }
        // No case of the name exists, so the path as written is where it would be created.
        return asWritten;
    }

    // The folder itself is missing as written: each component absent as written is replaced by a
    // case-blind match in the folder reached so far.
    bool resolving = true;
    for (const std::string& part : parts) {
        fs::path exact = AnsiToUtf8(part);
        // ".." is appended as is. After the first miss, resolving stays false and the remaining
        // parts are taken as written.
        if (resolving && part != ".." && !EntryExists(current / exact)) {
            if (auto found = FindWithoutCase(current, part)) {
                current /= *found;
                continue;
            }
            // Nothing below a missing component can exist.
            resolving = false;
        }
        current /= exact;
    }
    // An empty or all-"." relative path joins nothing and maps to the working directory.
    if (current.empty()) {
        current = ".";
    }
    return current;
}

} // namespace zvr::platform
