// The three programs as the demo runs them.
#include "ToolsTestSupport.h"

#include "league-site/Members.h"
#include "league-site/SqliteDb.h"
#include "league-site/TrackTable.h"
#include "platform/FileSystem.h"
#include "race/HighScoreTable.h"
#include "sample-game/SampleGame.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// The exit code of a command run through the shell, its output kept in `log`.
int RunCommand(const std::string& command, const fs::path& log) {
    // Output and errors both go to the log, whose path is single-quoted for the shell.
    const int status = std::system((command + " >'" + log.string() + "' 2>&1").c_str());
    // The shell's wait status: the code sits in the second byte.
    return status == -1 ? -1 : (status >> 8) & 0xFF;
}

// Single quotes keep a path with spaces, such as "demo prefix", as one shell word.
std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

TEST(CommandLine, SampleGameThenARaceLeaveTheRecordersFiles) {
    test::TempDir dir;
    const fs::path prefix = dir.Path() / "demo prefix";
    const fs::path log = dir.Path() / "out.txt";
    // The log is shown on failure, so a test failure carries the program's own message.
    ASSERT_EQ(RunCommand(std::string(ZVR_SAMPLE_GAME_PATH) + " " + Quoted(prefix), log), 0)
        << test::ReadText(log);
    EXPECT_NE(test::ReadText(log).find(kSampleGameDir), std::string::npos);

    ASSERT_EQ(
        RunCommand(
            std::string(ZVR_RACE_PATH) + " " + Quoted(prefix) +
                " --track dustbowl --type NATIONAL --rider Speedy --time 65.43 --laps 5 --best-lap 64.1",
            log),
        0)
        << test::ReadText(log);
    // The game's files are read through the program's own mapping of Windows paths onto the
    // prefix.
    const platform::FileSystem files{platform::PathMap(prefix)};
    const std::string folder = std::string(kSampleGameDir) + "\\TERAFORM\\NATIONAL\\";
    // The .hs2 file's first row holds the race time and the .hs1 file's the best lap.
    EXPECT_EQ(ParseHighScores(files.ReadFile(folder + "DustBowl.hs2")).front().Time, 65.43f);
    EXPECT_EQ(ParseHighScores(files.ReadFile(folder + "DustBowl.hs1")).front().Time, 64.1f);

    // Each of these exits 1 with the usage: no time, a time that is no number, an unknown track,
    // an unknown option.
    for (const std::string& bad :
         {std::string(" --track dustbowl --type NATIONAL --rider Speedy"),
          std::string(" --track dustbowl --type NATIONAL --rider Speedy --time soon"),
          std::string(" --track nowhere --type NATIONAL --rider Speedy --time 60"),
          std::string(" --track dustbowl --type NATIONAL --rider Speedy --time 60 --lap 5")}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunCommand(std::string(ZVR_RACE_PATH) + " " + Quoted(prefix) + bad, log), 1);
        EXPECT_NE(test::ReadText(log).find("usage: zvr-race"), std::string::npos);
    }
    // Without a prefix argument the sample game exits 2.
    EXPECT_EQ(RunCommand(ZVR_SAMPLE_GAME_PATH, log), 2);
}

TEST(CommandLine, TheSiteAddsMembersAndTracksToItsDatabase) {
    test::TempDir dir;
    const fs::path db = dir.Path() / "league.db";
    const fs::path log = dir.Path() / "out.txt";
    const std::string site = std::string(ZVR_LEAGUE_SITE_PATH) + " --db " + Quoted(db);
    // The quotes make the password with its space a single argument.
    EXPECT_EQ(RunCommand(site + " add-member Bob 'pass word'", log), 0) << test::ReadText(log);
    EXPECT_EQ(RunCommand(site + " add-member bob other", log), 1); // taken, whatever the case
    EXPECT_NE(test::ReadText(log).find("already a member"), std::string::npos);
    // Given in lower case and with a .ENV suffix; the checks below read them back as SX, Muddy and
    // 0A1B2C3D.
    EXPECT_EQ(RunCommand(site + " add-track sx Muddy.ENV 0a1b2c3d 301 'Muddy Waters SX'", log), 0)
        << test::ReadText(log);
    EXPECT_EQ(RunCommand(site + " add-track SX Other 0A1B2C3D 301 Again", log), 1); // number taken
    // Too few arguments exit 2, while the unknown option below exits 1.
    EXPECT_EQ(RunCommand(site + " add-member Bob", log), 2);
    EXPECT_EQ(RunCommand(site + " --bogus", log), 1);

    SqliteDb database(db);
    // The upper-case name logs on, so member names match whatever the case.
    EXPECT_TRUE(Members(database).LogOn("BOB", "pass word"));
    const auto track = TrackTable(database).ByCode(301);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->Type, "SX");
    EXPECT_EQ(track->File, "Muddy");
    EXPECT_EQ(track->Crc, "0A1B2C3D");
    EXPECT_EQ(track->Name, "Muddy Waters SX");
    EXPECT_EQ(Members(database).Count(), 1); // commands make no demo members
}

} // namespace
} // namespace zvr
