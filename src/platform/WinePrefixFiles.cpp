// The files and names of the prefix search that are plain text: Steam's library list, Lutris's game
// files, and how a place is named to the member.
#include "platform/WinePrefixes.h"

#include <cctype>
#include <cstddef>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

// The quoted strings of a Valve key-values file in order, escapes undone; braces and comments skipped.
std::vector<std::string> VdfStrings(const std::string& text) {
    std::vector<std::string> strings;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
            pos = text.find('\n', pos);
            pos = pos == std::string::npos ? text.size() : pos + 1;
            continue;
        }
        if (c != '"') {
            ++pos;
            continue;
        }
        std::string value;
        ++pos;
        while (pos < text.size() && text[pos] != '"') {
            if (text[pos] == '\\' && pos + 1 < text.size()) {
                ++pos;
                value += text[pos] == 'n' ? '\n' : text[pos] == 't' ? '\t' : text[pos];
            } else {
                value += text[pos];
            }
            ++pos;
        }
        ++pos;
        strings.push_back(std::move(value));
    }
    return strings;
}

bool IsNumber(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::vector<fs::path> ParseSteamLibraryFolders(const std::string& vdf) {
    const std::vector<std::string> strings = VdfStrings(vdf);
    std::vector<fs::path> folders;
    // A key followed by a string value: "path" "/x" in the current form, "1" "/x" in the older one. A key
    // followed by a block ("0" { ... }) is followed by the block's first key, never by a folder.
    for (std::size_t i = 0; i + 1 < strings.size(); ++i) {
        const std::string& key = strings[i];
        const std::string& value = strings[i + 1];
        if ((key == "path" || IsNumber(key)) && !value.empty() && value[0] == '/') {
            folders.emplace_back(value);
            ++i;
        }
    }
    return folders;
}

fs::path ParseLutrisPrefix(const std::string& yml, const fs::path& home) {
    std::size_t pos = 0;
    bool inGame = false;
    while (pos < yml.size()) {
        std::size_t end = yml.find('\n', pos);
        if (end == std::string::npos) {
            end = yml.size();
        }
        const std::string line = yml.substr(pos, end - pos);
        pos = end + 1;
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        // A line at the left margin opens a top-level section; prefix: counts only inside game:.
        if (line[0] != ' ' && line[0] != '\t') {
            inGame = text == "game:";
            continue;
        }
        if (!inGame || text.rfind("prefix:", 0) != 0) {
            continue;
        }
        std::string value = Trimmed(text.substr(7));
        if (value.size() >= 2 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0]) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.empty()) {
            return {};
        }
        if (value == "~") {
            return home;
        }
        if (value.rfind("~/", 0) == 0) {
            return home / value.substr(2);
        }
        return fs::path(value);
    }
    return {};
}

std::string PrefixSourceName(PrefixSource source) {
    switch (source) {
    case PrefixSource::Wine:
        return "Wine";
    case PrefixSource::Lutris:
        return "Lutris";
    case PrefixSource::Bottles:
        return "Bottles";
    case PrefixSource::BottlesFlatpak:
        return "Bottles (Flatpak)";
    case PrefixSource::PlayOnLinux:
        return "PlayOnLinux";
    case PrefixSource::Winetricks:
        return "winetricks";
    case PrefixSource::CrossOver:
        return "CrossOver";
    case PrefixSource::Heroic:
        return "Heroic";
    case PrefixSource::Steam:
        return "Steam";
    case PrefixSource::SteamFlatpak:
        return "Steam (Flatpak)";
    }
    return "Wine";
}

std::string ShortHostPath(const fs::path& path, const fs::path& home) {
    const std::string text = path.lexically_normal().string();
    std::string base = home.empty() ? std::string() : home.lexically_normal().string();
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    if (base.empty() || base == "/") {
        return text;
    }
    if (text == base) {
        return "~";
    }
    if (text.size() > base.size() && text.compare(0, base.size(), base) == 0 && text[base.size()] == '/') {
        return "~" + text.substr(base.size());
    }
    return text;
}

} // namespace zvr::platform
