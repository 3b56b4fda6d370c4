/*
 * Tests PathMap, which turns a program's Windows-style path into a host path. A drive letter is
 * looked up through the Wine prefix's dosdevices link, with drive_c as the fallback for C:. Each
 * part is matched case-insensitively against the names that exist, so the host spelling comes
 * back, while parts that do not exist keep the program's spelling. Paths without a drive letter
 * get the same treatment, starting from the named folder or the current one.
 */
#include "platform/PathMap.h"
#include "support/Files.h"
#include "support/ScopedWorkDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using zvr::platform::PathMap;
using zvr::test::TempDir;
using zvr::test::WinePrefix;
using zvr::test::WriteText;

TEST(PathMap, ResolvesDrivePathsCaseInsensitivelyThroughTheDosDevicesLink) {
    WinePrefix prefix;
    WriteText(prefix.DriveC() / "games/mcm2/Teraform/NATIONAL/TRACK.ENV", "env");
    fs::create_directories(prefix.DriveC() / "Mixed");
    fs::create_directories(prefix.DriveC() / "MIXED");
    fs::create_directories(prefix.DriveC() / "Caf\xC3\xA9"); // "Café" on the host
    PathMap map(prefix.Path());
    // Results keep the dosdevices/c: path rather than where it leads.
    const fs::path c = prefix.Path() / "dosdevices" / "c:";

    // Doubled and mixed separators and . collapse, and .. removes the part before it. A .. at the
    // drive root stays there, so C:\..\..\Games ends in c:/games.
    struct Case {
        std::string program;
        fs::path host;
    } cases[] = {
        {"C:\\Games\\MCM2\\TERAFORM\\National\\track.env", c / "games/mcm2/Teraform/NATIONAL/TRACK.ENV"},
        {"c:/games\\MCM2//teraform\\.\\SX\\..\\national", c / "games/mcm2/Teraform/NATIONAL"},
        // New names keep their spelling, also below a missing folder.
        {"C:\\Games\\MCM2\\TERAFORM\\NATIONAL\\ZVRBACK\\New.env",
         c / "games/mcm2/Teraform/NATIONAL/ZVRBACK/New.env"},
        // An exact match wins; otherwise the first in byte order.
        {"C:\\Mixed", c / "Mixed"},
        {"C:\\mixed", c / "MIXED"},
        // ANSI names meet the host's UTF-8.
        {"C:\\CAF\xC9\\N\xE9.txt", c / "Caf\xC3\xA9" / "N\xC3\xA9.txt"},
        {"C:\\..\\..\\Games", c / "games"},
        {"C:", c},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(map.ToHost(tc.program), tc.host) << tc.program;
    }
}

TEST(PathMap, DriveFallbacksAndOtherDrives) {
    TempDir prefix;
    TempDir elsewhere;
    fs::create_directories(prefix.Path() / "drive_c" / "Games");
    fs::create_directories(prefix.Path() / "dosdevices");
    // d: points outside the prefix, yet its results still name the link.
    fs::create_directory_symlink(elsewhere.Path(), prefix.Path() / "dosdevices" / "d:");
    WriteText(elsewhere.Path() / "Setup" / "MCM2.EXE", "x");
    PathMap map(prefix.Path());

    EXPECT_EQ(map.ToHost("C:\\GAMES"), prefix.Path() / "drive_c" / "Games"); // no c: link
    EXPECT_EQ(map.ToHost("d:\\setup\\mcm2.exe"), prefix.Path() / "dosdevices" / "d:" / "Setup" / "MCM2.EXE");
}

TEST(PathMap, HostPathsGetWindowsSeparatorsAndCaseToo) {
    TempDir dir;
    WriteText(dir.Path() / "App" / "ZVRMCM2R.INI", "");
    // The prefix folder does not exist; these paths carry no drive letter, so it is not needed.
    PathMap map(dir.Path() / "no-prefix");
    const std::string app = dir.Path().string() + "/App";

    EXPECT_EQ(map.ToHost(app + "\\ZVRMCM2R.INI"), dir.Path() / "App" / "ZVRMCM2R.INI");
    EXPECT_EQ(map.ToHost(app + "\\zvrmcm2r.ini"), dir.Path() / "App" / "ZVRMCM2R.INI");
    EXPECT_EQ(map.ToHost(app + "\\Record.htm"), dir.Path() / "App" / "Record.htm");
    EXPECT_EQ(map.ToHost("Head.txt"), fs::path("Head.txt"));
    // A file is no folder: what would lie below it keeps its spelling.
    EXPECT_EQ(map.ToHost(app + "\\zvrmcm2r.ini\\Inner"), dir.Path() / "App" / "ZVRMCM2R.INI" / "Inner");
    // The .. is applied before matching, so app in lower case still finds App.
    EXPECT_EQ(map.ToHost(app + "\\..\\app\\zvrmcm2r.ini"), dir.Path() / "App" / "ZVRMCM2R.INI");

    // Relative paths meet the current folder's names the same way.
    {
        // Inside App, results stay relative and keep their .. parts as written.
        const zvr::test::ScopedWorkDir workDir(dir.Path() / "App");
        EXPECT_EQ(map.ToHost("zvrmcm2r.ini"), fs::path("ZVRMCM2R.INI"));
        EXPECT_EQ(map.ToHost("New.ini"), fs::path("New.ini"));
        EXPECT_EQ(map.ToHost("..\\APP\\zvrmcm2r.INI"), fs::path("../App/ZVRMCM2R.INI"));
        EXPECT_EQ(map.ToHost("..\\.."), fs::path("../.."));
    }
    EXPECT_FALSE(PathMap::HasDriveLetter(app));
    EXPECT_TRUE(PathMap::HasDriveLetter("z:\\"));
}
