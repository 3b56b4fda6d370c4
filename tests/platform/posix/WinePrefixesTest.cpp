/*
 * Tests the search for Wine prefixes: reading Steam's libraryfolders.vdf in its nested and older
 * flat layouts, taking the prefix from a Lutris game file, and shortening paths below home to "~".
 * It also lists prefixes from Wine, Lutris, Bottles, PlayOnLinux, winetricks, CrossOver, Heroic
 * and Steam folders in a fixed order, each only once. The tests mark a prefix by writing
 * system.reg into it.
 */
#include "platform/WinePrefixes.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using platform::PrefixSource;
using ::testing::ElementsAre;

TEST(WinePrefixFiles, SteamLibraryFoldersInBothForms) {
    const std::string current =
        "\"libraryfolders\"\n{\n"
        "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/m/.local/share/Steam\"\n"
        "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"0\"\n\t\t}\n\t}\n"
        "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/Games \\\"A\\\\B\\\"\"\n\t}\n}\n";
    EXPECT_THAT(platform::ParseSteamLibraryFolders(current),
                ElementsAre(fs::path("/home/m/.local/share/Steam"), fs::path("/mnt/Games \"A\\B\"")));
    // Older layout: library paths are numbered keys directly under the root. Keys such as
    // TimeNextStatsReport and ContentStatsID are not libraries, even though their values look like
    // numbers.
    const std::string older =
        "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
        "\t\"ContentStatsID\"\t\t\"-12345\"\n\t\"1\"\t\t\"/media/disk/SteamLibrary\"\n}\n";
    EXPECT_THAT(platform::ParseSteamLibraryFolders(older), ElementsAre(fs::path("/media/disk/SteamLibrary")));
    EXPECT_THAT(platform::ParseSteamLibraryFolders(""), ElementsAre());
}

TEST(WinePrefixFiles, LutrisPrefixOfTheGameSectionOnly) {
    const fs::path home = "/home/m";
    const struct {
        const char* yml;
        // The prefix is taken only from the game section. "~" is expanded against home, quotes are
        // stripped and trailing spaces dropped, and a prefix under another section, at top level
        // or with no value gives an empty path.
        fs::path prefix;
    } cases[] = {
        {"game:\n  exe: x.exe\n  prefix: /games/mcm2\n", "/games/mcm2"},
        {"game:\n  prefix: '~/Games/mcm 2'\nwine:\n  version: x\n", "/home/m/Games/mcm 2"},
        {"game:\n    prefix: \"/q/p\"   \n", "/q/p"},
        {"system:\n  prefix: /not/this\ngame:\n  exe: x\n", ""},
        {"prefix: /top/level\n", ""},
        {"game:\n  prefix:\n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::ParseLutrisPrefix(c.yml, home), c.prefix) << c.yml;
    }
}

TEST(WinePrefixFiles, PathsBelowHomeAreShortened) {
    EXPECT_EQ(platform::ShortHostPath("/home/m/Games/mcm2", "/home/m/"), "~/Games/mcm2");
    EXPECT_EQ(platform::ShortHostPath("/home/m", "/home/m"), "~");
    // "/home/mary" begins with the characters "/home/m" but is not below that folder, so the path
    // is left whole.
    EXPECT_EQ(platform::ShortHostPath("/home/mary/x", "/home/m"), "/home/mary/x");
    // An empty home shortens nothing.
    EXPECT_EQ(platform::ShortHostPath("/srv/x", ""), "/srv/x");
}

void MakePrefix(const fs::path& folder) {
    WriteText(folder / "system.reg", "WINE REGISTRY Version 2\n");
}

TEST(WinePrefixes, EveryPlaceIsSearchedInOrderAndEachPrefixListedOnce) {
    TempDir root;
    const fs::path home = root.Path() / "home";
    const fs::path data = root.Path() / "xdg-data";
    const fs::path config = root.Path() / "xdg-config";
    MakePrefix(home / ".wine");
    MakePrefix(home / "Games" / "b-game");
    MakePrefix(home / "Games" / "a-game");
    // Holds drive_c but no system.reg, and is expected to be missing from the list.
    fs::create_directories(home / "Games" / "not-a-prefix" / "drive_c");
    MakePrefix(root.Path() / "elsewhere");
    // Game files are read from both the config home (x.yml) and the data home (y.yml).
    WriteText(config / "lutris" / "games" / "x.yml",
              "game:\n  prefix: " + (root.Path() / "elsewhere").string() + "\n");
    // A game file naming a folder of ~/Games: listed once, where it was first found.
    WriteText(data / "lutris" / "games" / "y.yml", "game:\n  prefix: ~/Games/a-game\n");
    MakePrefix(data / "bottles" / "bottles" / "B");
    MakePrefix(home / ".var/app/com.usebottles.bottles/data/bottles/bottles/F");
    MakePrefix(home / ".PlayOnLinux/wineprefix/P");
    MakePrefix(data / "wineprefixes" / "W");
    MakePrefix(home / ".cxoffice" / "C");
    MakePrefix(home / "Games/Heroic/Prefixes/H");
    // Prefixes inside Heroic's default subfolder are listed too, after the ones directly in
    // Prefixes.
    MakePrefix(home / "Games/Heroic/Prefixes/default/H2");
    MakePrefix(data / "Steam/steamapps/compatdata/1/pfx");
    // ~/.steam/steam is a link to the same Steam: its prefixes are not listed twice.
    fs::create_directories(home / ".steam");
    fs::create_directory_symlink(data / "Steam", home / ".steam" / "steam");
    // Names the Steam folder itself and a second library, lib2, so only lib2 adds a new compatdata
    // folder to search.
    WriteText(data / "Steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\" { \"0\" { \"path\" \"" + (data / "Steam").string() +
                  "\" } \"1\" { \"path\" \"" + (root.Path() / "lib2").string() + "\" } }");
    MakePrefix(root.Path() / "lib2/steamapps/compatdata/2/pfx");
    // Steam installed through Flatpak keeps its own tree under ~/.var and is listed with the
    // SteamFlatpak source.
    MakePrefix(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/compatdata/3/pfx");

    const auto found = platform::ListWinePrefixes({.Home = home, .DataHome = data, .ConfigHome = config});
    std::vector<std::pair<fs::path, PrefixSource>> listed;
    for (const auto& place : found) {
        listed.emplace_back(place.Prefix, place.Source);
    }
    // The expected order follows the source kinds. a-game appears once, under Lutris, ahead of
    // b-game.
    EXPECT_THAT(listed,
                ElementsAre(std::pair{home / ".wine", PrefixSource::Wine},
                            std::pair{root.Path() / "elsewhere", PrefixSource::Lutris},
                            std::pair{home / "Games/a-game", PrefixSource::Lutris},
                            std::pair{home / "Games/b-game", PrefixSource::Lutris},
                            std::pair{data / "bottles/bottles/B", PrefixSource::Bottles},
                            std::pair{home / ".var/app/com.usebottles.bottles/data/bottles/bottles/F",
                                      PrefixSource::BottlesFlatpak},
                            std::pair{home / ".PlayOnLinux/wineprefix/P", PrefixSource::PlayOnLinux},
                            std::pair{data / "wineprefixes/W", PrefixSource::Winetricks},
                            std::pair{home / ".cxoffice/C", PrefixSource::CrossOver},
                            std::pair{home / "Games/Heroic/Prefixes/H", PrefixSource::Heroic},
                            std::pair{home / "Games/Heroic/Prefixes/default/H2", PrefixSource::Heroic},
                            std::pair{data / "Steam/steamapps/compatdata/1/pfx", PrefixSource::Steam},
                            std::pair{root.Path() / "lib2/steamapps/compatdata/2/pfx", PrefixSource::Steam},
                            std::pair{home / ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/"
                                             "compatdata/3/pfx",
                                      PrefixSource::SteamFlatpak}));
}

TEST(WinePrefixes, AHomeWithNothingListsNothing) {
    TempDir root;
    EXPECT_TRUE(platform::ListWinePrefixes({.Home = root.Path(), .DataHome = {}, .ConfigHome = {}}).empty());
    // With every field left empty, no place is searched at all.
    EXPECT_TRUE(platform::ListWinePrefixes({}).empty());
}

} // namespace
} // namespace zvr::test
