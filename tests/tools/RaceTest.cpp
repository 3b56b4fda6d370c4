// The race simulator leaves the files a finished race leaves, and the recorder's readers find the new row.
#include "ToolsTestSupport.h"

#include "platform/FileSystem.h"
#include "race/HighScoreTable.h"
#include "race/RaceResult.h"
#include "recorder/HighScoreFiles.h"
#include "sample-game/SampleGame.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// Every test gets a fresh temporary prefix with the sample game written into it. `files` maps the
// game's Windows paths onto that prefix, and `highScores` reads the game's high-score files
// through it.
class RaceTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteSampleGame(prefix); }

    // Records one race of type "national" and returns each table file it wrote, with the row the
    // rider got there.
    std::vector<RaceFile> Race(const std::string& track, float time, int laps = 1,
                               std::optional<float> bestLap = std::nullopt,
                               const std::string& rider = "Speedy") {
        return RecordRace(prefix, {track, "national", rider, time, laps, bestLap});
    }

    // The race tool's rows as the recorder's entries.
    std::vector<TRecEntry> Rows(const std::string& path) {
        std::vector<TRecEntry> rows;
        for (const HighScoreRow& row : ParseHighScores(files.ReadFile(path))) {
            rows.push_back({row.Name, row.Time});
        }
        return rows;
    }

    test::TempDir dir;
    fs::path prefix = dir.Path() / "prefix";
    platform::FileSystem files{platform::PathMap(prefix)};
    THighScoreFiles highScores{files, kSampleGameDir};
    // The folder where every race in these tests writes its tables, in the backslashed form that
    // `files` maps.
    const std::string national = std::string(kSampleGameDir) + "\\TERAFORM\\NATIONAL\\";
};

TEST_F(RaceTest, EachRaceLengthWritesItsTableWithTheRiderInPlace) {
    struct Case {
        int laps;
        float time;
        const char* file;
        // row is the rider's zero-based place in the written table; -1 means the time is too slow
        // to enter it, so the name must be absent.
        int row;
    } cases[] = {
        {1, 65.43f, "DustBowl.hs1", 0}, // faster than the whole default table
        {5, 380.0f, "DustBowl.hs2", 1}, // between the default 367.5 and 390
        {10, 2000.0f, "DustBowl.hs3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto written = Race("dustbowl", c.time, c.laps);
        ASSERT_EQ(written.size(), 1u);
        // The track's own spelling, whatever the race was told.
        EXPECT_EQ(written[0].Path, national + c.file);
        EXPECT_EQ(written[0].Row, c.row);
        const std::string bytes = files.ReadFile(written[0].Path);
        // Each of the three race lengths writes a table of the same fixed size.
        EXPECT_EQ(bytes.size(), 208u);
        const auto rows = Rows(written[0].Path);
        ASSERT_EQ(rows.size(), 10u);
        // Faster first: the rows are in ascending order of time.
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                                   [](const TRecEntry& a, const TRecEntry& b) { return a.Time < b.Time; }));
        const auto speedy =
            std::find_if(rows.begin(), rows.end(), [](const TRecEntry& e) { return e.Name == "Speedy"; });
        if (c.row < 0) {
            EXPECT_EQ(speedy, rows.end());
        } else {
            ASSERT_NE(speedy, rows.end());
            EXPECT_EQ(speedy - rows.begin(), c.row);
            EXPECT_EQ(speedy->Time, c.time);
        }
        // The files are removed so that each case starts with no tables.
        highScores.DeleteRecFiles();
    }
}

// A five-lap race given a best lap writes two tables: .hs1 gets the best lap and .hs2 the race
// time, and FindNewRecFiles lists them in that order.
TEST_F(RaceTest, TheRecorderFindsTheNewRowAndTheHotLapBesideARace) {
    Race("RiverBend", 372.25f, 5, 70.5f);
    const TFoundRecFiles found = highScores.FindNewRecFiles();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].FullPath, national + "RiverBend.hs1");
    EXPECT_EQ(found[1].FullPath, national + "RiverBend.hs2");
    EXPECT_EQ(found[0].Type.TypeName, "NATIONAL");
    // Asking for "SPEEDY" still finds the row stored as "Speedy", so the recorder matches the name
    // regardless of case.
    const TRecEntry lap = highScores.GetNewRecord("NATIONAL", found[0].FullPath, "SPEEDY");
    EXPECT_EQ(lap.Name, "Speedy");
    EXPECT_EQ(lap.Time, 70.5f);
    EXPECT_EQ(highScores.GetNewRecord("NATIONAL", found[1].FullPath, "Speedy").Time, 372.25f);
}

TEST_F(RaceTest, ALaterRaceGoesIntoTheTableTheGameKept) {
    // The default hot laps are 70, 74.5, 79, 83.5, ...
    Race("PineCrest", 80.0f);
    Race("PineCrest", 72.0f, 1, std::nullopt, "Rookie");
    // Each race reads the table the last one left. 80 enters after 70, 74.5 and 79 at row 3, and
    // Rookie's 72 then comes second. So 78 lands at row 3 behind 70, 72 and 74.5, and Speedy's 80
    // falls to row 5.
    const auto third = Race("PineCrest", 78.0f);
    EXPECT_EQ(third[0].Path, national + "PINECREST.hs1");
    EXPECT_EQ(third[0].Row, 3);
    const auto rows = Rows(third[0].Path);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].Name, "Dirt Devil");
    EXPECT_EQ(rows[1].Name, "Rookie");
    EXPECT_EQ(rows[3].Time, 78.0f);
    EXPECT_EQ(rows[5].Name, "Speedy");
    EXPECT_EQ(rows[5].Time, 80.0f);
    // An equal time goes behind the one already there.
    EXPECT_EQ(Race("PineCrest", 72.0f)[0].Row, 2);
}

// An unknown track, a lap count the game has no table for, a negative time, a best lap on a
// one-lap race, a 17-character rider name, an unknown type and a prefix without the game must all
// be refused.
TEST_F(RaceTest, ImpossibleRacesAreRefused) {
    EXPECT_THROW(Race("Nowhere", 60.0f), std::runtime_error);
    EXPECT_THROW(Race("DustBowl", 60.0f, 3), std::invalid_argument);
    EXPECT_THROW(Race("DustBowl", -1.0f), std::invalid_argument);
    EXPECT_THROW(Race("DustBowl", 60.0f, 1, 50.0f), std::invalid_argument); // a hot lap has no best lap
    EXPECT_THROW(Race("DustBowl", 60.0f, 1, std::nullopt, std::string(17, 'x')), std::invalid_argument);
    EXPECT_THROW(RecordRace(prefix, {"DustBowl", "MOON", "Speedy", 60.0f, 1, std::nullopt}),
                 std::invalid_argument);
    EXPECT_THROW(RecordRace(dir.Path() / "empty", {"DustBowl", "NATIONAL", "Speedy", 60.0f, 1, std::nullopt}),
                 std::runtime_error);
    // The unknown track is raced again to read the message, which must name the installed tracks.
    try {
        Race("Nowhere", 60.0f);
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("DustBowl"), std::string::npos)
            << e.what(); // lists what is there
    }
    // None of the refused races may leave a table behind.
    EXPECT_TRUE(files.ListFiles(national + "*.hs?").empty());
}

} // namespace
} // namespace zvr
