#include "tracks/TrackStatusRule.h"
#include "tracks/TrackPrefix.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

TEST(TrackStatusRule, TheFoldersDecideTheStatus) {
    constexpr double kRecorded = 40000.5; // 2009-07-06 12:00:00
    constexpr double kOther = 40001.25;   // a day later
    struct Case {
        const char* what;
        double installed; // last-write time of the installed file, 0 for none
        double backedUp;  // the same for the file in ZVRBACK
        std::int32_t status;
    };
    const Case cases[] = {
        {"installed with the recorded date", kRecorded, 0, tsInstalled},
        {"installed, replaced by another file", kOther, 0, tsDeleted},
        {"backed up with the recorded date", 0, kRecorded, tsBackedUp},
        {"backed up, replaced", 0, kOther, tsDeleted},
        {"installed replaced, the original backed up", kOther, kRecorded, tsDeleted},
        {"in both places with the recorded date", kRecorded, kRecorded, tsInstalled},
        {"in neither place", 0, 0, tsDeleted},
    };
    for (const Case& c : cases) {
        test::TrackPrefix prefix;
        // The names on disk differ in case from the record's, as the game's folders often do.
        if (c.installed != 0) {
            prefix.WriteGameFile("TERAFORM/NATIONAL/HILL.ENV", "x", c.installed);
        }
        if (c.backedUp != 0) {
            prefix.WriteGameFile("TERAFORM/NATIONAL/ZVRBACK/Hill.Env", "x", c.backedUp);
        }
        // The recorded date is the file system's own reading of that time, as the scan stores it.
        prefix.WriteGameFile("probe", "", kRecorded);
        const TTrackRec rec =
            test::MakeTrack("hill", 1, -1, "", *prefix.Files().FileAge(prefix.Game("probe").string()));

        EXPECT_EQ(c.status, TrackStatusOf(prefix.Files(), prefix.Places(), rec)) << c.what;
    }
}

} // namespace
} // namespace zvr
