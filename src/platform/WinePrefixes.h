#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zvr::platform {

// Where members' tools keep Wine prefixes on Linux. Each tool keeps its own folder of prefixes (Lutris,
// Bottles, PlayOnLinux, winetricks, CrossOver, Heroic, Steam's compatibility data), and a game installed
// with one of them is found only by looking there.
enum class PrefixSource {
    Wine,           // ~/.wine
    Lutris,         // ~/Games/<name>, or the prefix: of a game file under lutris/games/
    Bottles,        // <data>/bottles/bottles/<name>
    BottlesFlatpak, // ~/.var/app/com.usebottles.bottles/data/bottles/bottles/<name>
    PlayOnLinux,    // ~/.PlayOnLinux/wineprefix/<name>
    Winetricks,     // <data>/wineprefixes/<name>
    CrossOver,      // ~/.cxoffice/<name>
    Heroic,         // ~/Games/Heroic/Prefixes/<name> (or one level deeper, as newer Heroic keeps them)
    Steam,          // <library>/steamapps/compatdata/<id>/pfx of every library of native Steam
    SteamFlatpak,   // the same for Steam's Flatpak
};

// The folders the search starts from. Passed in, never read from the process's globals by the search
// itself, so a test can give it a home of its own.
struct PrefixSearchRoots {
    std::filesystem::path Home = {};
    std::filesystem::path DataHome = {};   // $XDG_DATA_HOME; empty: Home/.local/share
    std::filesystem::path ConfigHome = {}; // $XDG_CONFIG_HOME; empty: Home/.config

    // HOME (else the password database's home), XDG_DATA_HOME and XDG_CONFIG_HOME. Empty on Windows.
    static PrefixSearchRoots FromEnvironment();
};

struct WinePrefixPlace {
    std::filesystem::path Prefix;
    PrefixSource Source;
};

// Whether Windows programs live in Wine prefixes on this host; false on Windows, whose registry and
// drives are the system's own.
bool HostUsesWinePrefixes();

// Every prefix (a folder holding a system.reg) in the places above, in the order of PrefixSource, each
// once: a folder reached twice (a Lutris game file naming a folder of ~/Games, a Steam library listed
// under two names) keeps the first place it was found in. Unreadable or missing places are skipped.
// Nothing on Windows.
std::vector<WinePrefixPlace> ListWinePrefixes(const PrefixSearchRoots& roots);

// The places ListWinePrefixes looks in, as "~/..." texts for telling the member where it looked.
std::vector<std::string> WinePrefixPlaceNames(const PrefixSearchRoots& roots);

// "Lutris", "Bottles (Flatpak)", "Steam", ...
std::string PrefixSourceName(PrefixSource source);

// A host path for the member to read: below home written "~/...".
std::string ShortHostPath(const std::filesystem::path& path, const std::filesystem::path& home);

// The library folders a Steam libraryfolders.vdf lists: every "path" value, and the values of the
// numbered keys of the file's older form. Exposed for its tests.
std::vector<std::filesystem::path> ParseSteamLibraryFolders(const std::string& vdf);

// The prefix: value of a Lutris game file (its game: section's), "~" expanded against home; empty when
// there is none. Exposed for its tests.
std::filesystem::path ParseLutrisPrefix(const std::string& yml, const std::filesystem::path& home);

} // namespace zvr::platform
