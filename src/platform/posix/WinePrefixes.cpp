/*
 * Finds Wine prefixes, meaning folders holding a system.reg file, in the places Wine and its front
 * ends keep them under the home and XDG folders, and names those places for display.
 * FromEnvironment fills the roots. ListWinePrefixes then feeds candidate folders into a PrefixList
 * in a fixed order; the list drops non-prefixes and any second name of a real folder already
 * taken, so the first place a prefix is found under wins. Steam libraries are the Steam roots plus
 * every library their libraryfolders.vdf files list.
 */
#include "platform/WinePrefixes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

const char* const kSteamFlatpak = ".var/app/com.valvesoftware.Steam";
const char* const kBottlesFlatpak = ".var/app/com.usebottles.bottles/data/bottles/bottles";

// An empty DataHome, which FromEnvironment leaves when XDG_DATA_HOME is missing or relative, means
// Home/.local/share.
fs::path DataHome(const PrefixSearchRoots& roots) {
    return roots.DataHome.empty() ? roots.Home / ".local" / "share" : roots.DataHome;
}

fs::path ConfigHome(const PrefixSearchRoots& roots) {
    return roots.ConfigHome.empty() ? roots.Home / ".config" : roots.ConfigHome;
}

// A missing folder and a failed look both count as no prefix, through the error code rather than a
// throw.
bool IsPrefix(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "system.reg", ec);
}

// The sub-folders of a folder, sorted by name so that every run lists them alike.
std::vector<fs::path> SubFolders(const fs::path& folder) {
    std::vector<fs::path> folders;
    std::error_code ec;
    // A missing or unreadable folder gives an empty list; an iteration error ends the walk with
    // what was found so far, and entries whose type cannot be read are skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            folders.push_back(it->path());
        }
    }
    std::sort(folders.begin(), folders.end());
    return folders;
}

// A missing or unreadable file gives an empty string, since a stream that failed to open yields no
// bytes.
std::string ReadSmallFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects the prefixes in place order, each real folder once.
class PrefixList {
  public:
    void Add(const fs::path& folder, PrefixSource source) {
        if (folder.empty() || !IsPrefix(folder)) {
            return;
        }
        std::error_code ec;
        // Links and relative parts are resolved so one folder reached by two names counts once;
        // when canonical fails, the normalised spelling is the key instead.
        fs::path real = fs::canonical(folder, ec);
        if (ec) {
            real = folder.lexically_normal();
        }
        if (seen_.insert(real).second) {
            // The stored path is the normalised name it was found under, not the resolved target.
            places_.push_back({folder.lexically_normal(), source});
        }
    }
    // Every prefix among the sub-folders of a folder of prefixes.
    void AddEach(const fs::path& folder, PrefixSource source) {
        for (const fs::path& sub : SubFolders(folder)) {
            Add(sub, source);
        }
    }
    std::vector<WinePrefixPlace> Take() { return std::move(places_); }

  private:
    std::set<fs::path> seen_;
    std::vector<WinePrefixPlace> places_;
};

std::vector<fs::path> LutrisGameFolders(const PrefixSearchRoots& roots) {
    return {ConfigHome(roots) / "lutris" / "games", DataHome(roots) / "lutris" / "games"};
}

// Native Steam's folder is reached under several names (~/.steam/steam and ~/.steam/root are links to it).
std::vector<fs::path> SteamRoots(const PrefixSearchRoots& roots, bool flatpak) {
    if (flatpak) {
        const fs::path app = roots.Home / kSteamFlatpak;
        return {app / ".local" / "share" / "Steam", app / "data" / "Steam", app / ".steam" / "steam"};
    }
    return {DataHome(roots) / "Steam", roots.Home / ".steam" / "steam", roots.Home / ".steam" / "root"};
}

void AddSteam(PrefixList& list, const PrefixSearchRoots& roots, bool flatpak) {
    const PrefixSource source = flatpak ? PrefixSource::SteamFlatpak : PrefixSource::Steam;
    std::vector<fs::path> libraries;
    for (const fs::path& root : SteamRoots(roots, flatpak)) {
        libraries.push_back(root);
        for (const fs::path& listFile :
             {root / "steamapps" / "libraryfolders.vdf", root / "config" / "libraryfolders.vdf"}) {
            // Both vdf locations are read for every root; a missing file is passed on as empty
            // text.
            for (const fs::path& library : ParseSteamLibraryFolders(ReadSmallFile(listFile))) {
                libraries.push_back(library);
            }
        }
    }
    std::set<fs::path> seenLibraries;
    for (const fs::path& library : libraries) {
        std::error_code ec;
        fs::path real = fs::canonical(library, ec);
        // Libraries that do not resolve are skipped, and a real library reached under several
        // names is walked once, e.g. when ~/.steam/steam and ~/.steam/root lead to the same
        // folder.
        if (ec || !seenLibraries.insert(real).second) {
            continue;
        }
        for (const fs::path& game : SubFolders(library / "steamapps" / "compatdata")) {
            list.Add(game / "pfx", source);
        }
    }
}

} // namespace

PrefixSearchRoots PrefixSearchRoots::FromEnvironment() {
    PrefixSearchRoots roots;
    if (const char* home = std::getenv("HOME"); home && *home) {
        roots.Home = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        roots.Home = pw->pw_dir;
    }
    // The XDG folders count only when absolute, as the base-directory rules say.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        roots.DataHome = data;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        roots.ConfigHome = config;
    }
    return roots;
}

bool HostUsesWinePrefixes() {
    return true;
}

std::vector<WinePrefixPlace> ListWinePrefixes(const PrefixSearchRoots& roots) {
    PrefixList list;
    if (roots.Home.empty()) {
        return {};
    }
    const fs::path& home = roots.Home;
    list.Add(home / ".wine", PrefixSource::Wine);

    for (const fs::path& folder : LutrisGameFolders(roots)) {
        std::vector<fs::path> files;
        std::error_code ec;
        // Only the .yml files of each Lutris games folder are read, sorted so every run lists
        // their prefixes in the same order.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".yml") {
                files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // ParseLutrisPrefix reads each file's prefix path against home; an empty result is
            // dropped by Add.
            list.Add(ParseLutrisPrefix(ReadSmallFile(file), home), PrefixSource::Lutris);
        }
    }
    for (const fs::path& folder : SubFolders(home / "Games")) {
        // Heroic's folder under Games is left out here and walked below with its own source.
        if (folder.filename() != "Heroic") {
            list.Add(folder, PrefixSource::Lutris);
        }
    }

    list.AddEach(DataHome(roots) / "bottles" / "bottles", PrefixSource::Bottles);
    list.AddEach(home / kBottlesFlatpak, PrefixSource::BottlesFlatpak);
    list.AddEach(home / ".PlayOnLinux" / "wineprefix", PrefixSource::PlayOnLinux);
    list.AddEach(DataHome(roots) / "wineprefixes", PrefixSource::Winetricks);
    list.AddEach(home / ".cxoffice", PrefixSource::CrossOver);
    // Heroic keeps a prefix per game, newer versions one level deeper (Prefixes/default/<game>).
    for (const fs::path& folder : SubFolders(home / "Games" / "Heroic" / "Prefixes")) {
        // A sub-folder that is itself a prefix is taken as one; otherwise its own sub-folders are
        // tried, one level deep only.
        if (IsPrefix(folder)) {
            list.Add(folder, PrefixSource::Heroic);
        } else {
            list.AddEach(folder, PrefixSource::Heroic);
        }
    }
    // Native Steam goes before Flatpak Steam, so a prefix reachable from both is counted as
    // native.
    AddSteam(list, roots, false);
    AddSteam(list, roots, true);
    return list.Take();
}

// Names the places ListWinePrefixes searches, shortened by ShortHostPath against home, but with
// only the default native and Flatpak compatdata folders for Steam, followed by a phrase for the
// other libraries.
std::vector<std::string> WinePrefixPlaceNames(const PrefixSearchRoots& roots) {
    const fs::path& home = roots.Home;
    std::vector<fs::path> places = {home / ".wine"};
    for (const fs::path& folder : LutrisGameFolders(roots)) {
        places.push_back(folder);
    }
    places.push_back(home / "Games");
    places.push_back(DataHome(roots) / "bottles" / "bottles");
    places.push_back(home / kBottlesFlatpak);
    places.push_back(home / ".PlayOnLinux" / "wineprefix");
    places.push_back(DataHome(roots) / "wineprefixes");
    places.push_back(home / ".cxoffice");
    places.push_back(home / "Games" / "Heroic" / "Prefixes");
    places.push_back(DataHome(roots) / "Steam" / "steamapps" / "compatdata");
    places.push_back(home / kSteamFlatpak / ".local" / "share" / "Steam" / "steamapps" / "compatdata");
    std::vector<std::string> names;
    for (const fs::path& place : places) {
        names.push_back(ShortHostPath(place, home));
    }
    names.push_back("the libraries Steam's libraryfolders.vdf lists");
    return names;
}

} // namespace zvr::platform
