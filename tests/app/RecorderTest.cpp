/*
 * Tests of a recording pass, from high-score files to posted report: which rows and files make a
 * race, what the report carries field by field, which races are refused and why, how failures and
 * clicks during a pass are taken, and how record pages are kept. Each test starts recording
 * through the fixture, writes high-score files dated against the fake clock, runs one pass with
 * RunPass, then checks the server's posts, the status history, the files left in the type folder
 * and the window's state. Keys and Value read the ordered pairs that DecodeReport returns.
 */
#include "RecorderFixture.h"

#include "platform/OsVersion.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Keeps order and duplicates, so ElementsAre on the result checks the fields in the order they
// were posted.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> keys;
    for (const auto& field : fields) {
        keys.push_back(field.first);
    }
    return keys;
}

// Returns the first pair with the key; a missing key records a failure but returns an empty
// string, so the test goes on to its other checks.
std::string Value(const std::vector<std::pair<std::string, std::string>>& fields, const std::string& key) {
    for (const auto& field : fields) {
        if (field.first == key) {
            return field.second;
        }
    }
    ADD_FAILURE() << "no field " << key;
    return {};
}

TEST_F(RecorderTest, OneFreshHotLapIsPostedOnceAndRecordingGoesOn) {
    server.SetReply("<html><body>65.43 on TRACK</body></html>");
    StartRecording();
    // Of the two rows whose names differ only in case, the post carries 65.43, the one stored as
    // "SPEEDY"; Alice's row is never taken.
    WriteHighScore("TRACK.hs1", {{"Alice", 70.5f}, {"SPEEDY", 65.43f}, {"speedy", 80.0f}});
    RunPass();

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Path, "/report");
    const auto fields = DecodeReport(posts[0].Body);
    EXPECT_THAT(Keys(fields),
                ElementsAre("NM", "PW", "BK", "TN", "RV", "TT", "TQ", "TM1", "TRT1", "OL", "RC", "TC", "FT",
                            "GS", "CR", "SS", "CT", "RFS", "RFC", "OS", "BMCF", "BMOD"));

    const std::string selfBytes = ReadText(selfFile);
    // The expected BMOD is the CRC-32 of this byte run: 100 NUL bytes followed by eight fixed
    // bytes.
    std::string bikeRange(100, '\0');
    bikeRange += "\xC6\x7E\x54\x63\xA1\x87\x91\xF2";
    // Floats are posted widened to double with 15 significant digits: 65.43f gives
    // 65.4300003051758 and 0.1 in SS gives 0.100000001490116, while 64.5 or 2 stay short.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"NM", "SPEEDY"}, // as the game stored it, not the profile's spelling
        {"PW", Password},
        {"BK", "250"},
        {"TN", "TRACK"},
        {"RV", form->lblVersion->Caption},
        {"TT", "NATIONAL"},
        {"TQ", Crc32Hex("track terrain bytes")},
        {"TM1", "65.4300003051758"},
        {"TRT1", "1"},
        {"OL", "2"},
        {"RC", "1"},
        {"TC", ""},
        {"FT", "national setup text"},
        {"GS", "11,12,13,14,15,16,17,18,19,20,-21"},
        {"CR", Crc32Hex("MZ the game")},
        {"SS", "5.25,1.5,2,6,0.100000001490116,4"},
        {"CT", "101,102,103,104,105,106,107,110,111"},
        {"RFS", std::to_string(selfBytes.size())},
        {"RFC", Crc32Hex(selfBytes)},
        {"OS", platform::OsVersionText(*platform::GetOsVersion())},
        {"BMCF", "bike config"},
        {"BMOD", Crc32Hex(bikeRange)},
    };
    EXPECT_EQ(fields, expected);
    EXPECT_FALSE(form->lblVersion->Caption.empty());

    // The blocking second look, then the answer kept and shown.
    EXPECT_THAT(clock.slept, ElementsAre(1000u));
    EXPECT_TRUE(StatusShown("Race results posted"));
    EXPECT_EQ(RecordPage(), "<html><body>65.43 on TRACK</body></html>");
    EXPECT_EQ(form->wbMain->LocationURL(), form->AppDir + "\\zvrrecords.htm");
    EXPECT_EQ(form->lblRecCnt->Caption, "1 of 1");
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_TRUE(Recording());
    // The posted hot-lap time is kept on the form; RepeatedHotLapTimeIsAQuitRace shows that a
    // rewrite with the same time is then not posted.
    EXPECT_FLOAT_EQ(form->LastHotLapTime, 65.43f);
}

// The five-lap file is written first, yet TM1/TRT1 hold the hot lap and TM2/TRT2 the five laps, so
// the pair number follows the file kind and not the order of writing.
TEST_F(RecorderTest, HotLapAndFiveLapFilesMakeTwoRecordPairs) {
    StartRecording();
    WriteHighScore("TRACK.hs2", {{"SPEEDY", 331.25f}});
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 64.5f}});
    RunPass();

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto fields = DecodeReport(posts[0].Body);
    EXPECT_THAT(Keys(fields),
                ElementsAre("NM", "PW", "BK", "TN", "RV", "TT", "TQ", "TM1", "TRT1", "TM2", "TRT2", "OL",
                            "RC", "TC", "FT", "GS", "CR", "SS", "CT", "RFS", "RFC", "OS", "BMCF", "BMOD"));
    EXPECT_EQ(Value(fields, "TM1"), "64.5");
    EXPECT_EQ(Value(fields, "TRT1"), "1");
    EXPECT_EQ(Value(fields, "TM2"), "331.25");
    EXPECT_EQ(Value(fields, "TRT2"), "2");
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
}

TEST_F(RecorderTest, RepeatedHotLapTimeIsAQuitRace) {
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.43f}});
    RunPass();
    ASSERT_EQ(Posts().size(), 1u);

    // The game rewrote the hot-lap table with the time already reported.
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.43f}});
    RunPass();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(StatusShown("Quit race detected, not posting times"));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_TRUE(Recording());
}

// A zero time counts as a quit even with no earlier lap to compare against.
TEST_F(RecorderTest, FirstHotLapOfZeroIsAQuitRace) {
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 0.0f}});
    RunPass();
    EXPECT_THAT(Posts(), IsEmpty());
    EXPECT_TRUE(StatusShown("Quit race detected, not posting times"));
    EXPECT_TRUE(Recording());
}

// Nothing was slept and no "checking them" line appears, so three files are turned down before the
// second look and before any read of their rows.
TEST_F(RecorderTest, ThreeFilesAreDeletedWithoutWaitOrPost) {
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 60.0f}});
    WriteHighScore("TRACK.hs2", {{"SPEEDY", 300.0f}});
    WriteHighScore("TRACK.hs3", {{"SPEEDY", 600.0f}});
    RunPass();
    EXPECT_THAT(clock.slept, IsEmpty());
    EXPECT_THAT(Posts(), IsEmpty());
    EXPECT_TRUE(StatusShown("Too many race result files found, not posting times"));
    EXPECT_FALSE(StatusShown("New race results found, checking them"));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_TRUE(Recording());
}

TEST_F(RecorderTest, RefusedRacesAreNotPostedAndTheirFilesGo) {
    struct Case {
        const char* name;
        double age;          // days before the pass
        std::int32_t bike;   // in Speedy's profile
        bool removeProfile;  // Speedy's .prf missing
        std::string profile; // selected in the settings
        std::string message;
    };
    // Ages are in days: 9.0 / 86400 is nine seconds. Each case rewrites Speedy's profile before
    // starting, so a case that removed the .prf leaves nothing behind for the next one, and
    // form.reset at the end lets the next StartRecording build a fresh window.
    const Case cases[] = {
        {"file 9 s old", 9.0 / 86400, 250, false, "Speedy",
         "Race results are too old to be from the race just finished, not posting times"},
        {"bike 300", 0, 300, false, "Speedy",
         "The profile's bike class is not one the league accepts, not posting times"},
        {"missing profile", 0, 250, true, "Speedy",
         "The profile's bike class is not one the league accepts, not posting times"},
        {"other profile", 0, 250, false, "Bob",
         "No new time for the selected profile - Current MCM 2 profile and recorder profile names dont "
         "appear "
         "to match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileSpec profile;
        profile.BikeSingle = c.bike;
        WriteProfile("Speedy", profile);
        if (c.removeProfile) {
            fs::remove(game / "UI" / "PROFILE" / "Speedy" / "Speedy.prf");
        }
        WriteSettings(c.profile, Password);
        StartRecording();
        WriteHighScore("TRACK.hs1", {{"Alice", 61.0f}, {"SPEEDY", 62.5f}}, c.age);
        RunPass();
        EXPECT_THAT(Posts(), IsEmpty());
        EXPECT_TRUE(StatusShown(c.message));
        EXPECT_FALSE(StatusShown("Race results posted"));
        EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
        EXPECT_TRUE(Recording());
        form.reset();
    }
}

// A profile cut short is named as what it is, not as a bike class; the race stays where the game wrote it,
// and once the profile is whole again the next pass posts it.
TEST_F(RecorderTest, CutProfileIsNamedAndItsRaceStays) {
    // The profile is cut to its first 1000 bytes and later written back whole; unlike a refused
    // bike class, the high-score file is kept and the second pass posts it.
    WriteProfile("Speedy", ProfileSpec{});
    const fs::path prf = game / "UI" / "PROFILE" / "Speedy" / "Speedy.prf";
    const std::string whole = ReadText(prf);
    WriteText(prf, whole.substr(0, 1000));
    WriteSettings("Speedy", Password);
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 62.5f}});
    RunPass();

    EXPECT_THAT(Posts(), IsEmpty());
    EXPECT_TRUE(StatusShown("The profile Speedy could not be read: the file ends before its bike class"));
    EXPECT_FALSE(StatusShown("The profile's bike class is not one the league accepts, not posting times"));
    EXPECT_THAT(HighScoreFilesLeft(), ElementsAre("TRACK.hs1"));
    EXPECT_TRUE(Recording());

    WriteText(prf, whole);
    RunPass();
    ASSERT_EQ(Posts().size(), 1u);
    EXPECT_EQ(Value(DecodeReport(Posts()[0].Body), "TM1"), "62.5");
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
}

// A new time no race can have is reported as a damaged file and never posted; recording goes on.
TEST_F(RecorderTest, ImpossibleTimeIsADamagedFileNotARace) {
    // NaN, a negative time, two huge values and infinity. Only the message up to "(time " is
    // compared, so how each value is printed does not matter.
    const float cases[] = {std::numeric_limits<float>::quiet_NaN(), -5.0f, 1e30f,
                           std::numeric_limits<float>::infinity(), 1.5e6f};
    for (const float time : cases) {
        SCOPED_TRACE(time);
        StartRecording();
        WriteHighScore("TRACK.hs1", {{"Alice", 61.0f}, {"SPEEDY", time}});
        RunPass();
        EXPECT_THAT(Posts(), IsEmpty());
        EXPECT_TRUE(
            std::any_of(form->StatusHistory.begin(), form->StatusHistory.end(), [](const std::string& line) {
                return line.find(
                           "The race results file is damaged, its new time is not a race time, not posting "
                           "times: C:\\Games\\MCM2\\TERAFORM\\NATIONAL\\TRACK.hs1 (time ") !=
                       std::string::npos;
            }));
        EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
        EXPECT_TRUE(Recording());
        form.reset();
    }
}

// Tourney CUP7 makes this a tournament race, and the start opens the tournament page rather than
// the member page.
TEST_F(RecorderTest, TournamentRaceWithFailedPostStopsRecording) {
    WriteSettings("Speedy", Password, {{"Tourney", "CUP7"}, {"StartTab", "2"}});
    StartRecording();
    EXPECT_EQ(form->wbMain->LocationURL().rfind(server.Base() + "tournament?", 0), 0u);
    server.Close(); // every try is refused
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    EXPECT_TRUE(StatusShown("Unable to post the race results to the website"));
    EXPECT_TRUE(StatusShown("Tournament race handled, recording stops"));
    EXPECT_TRUE(StatusShown("Recording stopped"));
    // The failed post is marked in the history and told on the desktop, as the recorder says it is.
    std::vector<std::string> marked;
    // IsErrorLine takes the same index as StatusHistory, so this collects the lines marked as
    // errors in history order.
    for (std::size_t i = 0; i < form->StatusHistory.size(); ++i) {
        if (form->edStatus->IsErrorLine(i)) {
            marked.push_back(form->StatusHistory[i]);
        }
    }
    EXPECT_THAT(marked,
                ElementsAre(EndsWith(" - Unable to post the race results to the website"),
                            EndsWith(" - Race not sent: the league site could not be reached; see Records")));
    std::vector<std::string> titles;
    for (const auto& note : desktop.Notifications()) {
        titles.push_back(note.Title);
    }
    EXPECT_THAT(titles, ElementsAre("Race not posted", "Recording stopped"));
    // After the stop the window is on panel 4, with RECORD enabled again and the stopped page
    // shown.
    EXPECT_EQ(form->GetCurrentPanel(), 4);
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_TRUE(form->btnStartRec->Enabled);
    EXPECT_FALSE(form->btnStopRec->Enabled);
    EXPECT_EQ(form->wbMain->LocationURL().rfind(server.Base() + "stopped?", 0), 0u);
    EXPECT_FALSE(fs::exists(appDir / "zvrrecords.htm"));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
}

// The page already on disk is renamed under the clock's time before the new answer takes its name;
// RecordPages lists the archive before the current page, which makes the counter read 2 of 2.
TEST_F(RecorderTest, SuccessfulPostArchivesThePreviousPageUnderItsTime) {
    WriteText(appDir / "zvrrecords.htm", "previous answer");
    server.SetReply("new answer");
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    // 2024-03-15 14:30:05 is day 45366 and 52205/86400 of a day.
    EXPECT_EQ(ReadText(appDir / "zvrrecords-45366.604224537.htm"), "previous answer");
    EXPECT_EQ(RecordPage(), "new answer");
    EXPECT_EQ(form->RecordPages,
              (std::vector<std::string>{"zvrrecords-45366.604224537.htm", "zvrrecords.htm"}));
    EXPECT_EQ(form->lblRecCnt->Caption, "2 of 2");
}

TEST_F(RecorderTest, StopClickedWhileThePostWaitsIsIgnored) {
    StartRecording();
    std::atomic<bool> clicked{false};
    // The click arrives through the window's loop while the recorder waits for the site's answer.
    server.SetBeforeReply([&] {
        loop.Post([&] {
            form->btnStopRec->UserClick();
            clicked = true;
        });
        for (int i = 0; i < 2000 && !clicked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    // The click ran during the pass yet recording goes on and no stop line appears; only the STOP
    // after the pass stops.
    EXPECT_TRUE(clicked);
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(StatusShown("Race results posted"));
    EXPECT_FALSE(StatusShown("Recording stopped"));
    EXPECT_TRUE(Recording());

    // Once the pass is over STOP works.
    form->btnStopRec->UserClick();
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_TRUE(StatusShown("Recording stopped"));
}

TEST_F(RecorderTest, FailureInsideAPassLeavesRecordingGoingOn) {
    StartRecording();
    // Its kind cannot be read from a name with a second dot, which ends the pass with a failure.
    WriteHighScore("TR.ACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    EXPECT_THAT(Posts(), IsEmpty());
    EXPECT_TRUE(
        std::any_of(form->StatusHistory.begin(), form->StatusHistory.end(),
                    [](const std::string& line) { return line.find("Error: ") != std::string::npos; }));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_TRUE(Recording());

    // The next race is recorded as usual, and STOP stops.
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 66.0f}});
    RunPass();
    EXPECT_EQ(Posts().size(), 1u);
    form->btnStopRec->UserClick();
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_TRUE(form->btnStartRec->Enabled);
}

TEST_F(RecorderTest, FailureInTheCleanUpLeavesRecordingGoingOn) {
    WriteText(appDir / "zvrrecords.htm", "previous answer");
    WriteSettings("Speedy", Password, {{"AutoRecDel", "1"}});
    StartRecording();
    // With AutoRecDel on, the count is read only in the clean-up after the post, so the post still
    // goes out and only that step fails.
    form->edAutoRemRecCnt->Text = "ten"; // typed by hand; the reload after the post cannot read it
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(StatusShown("Error: 'ten' is not a valid integer value."));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_TRUE(Recording());
    form->btnStopRec->UserClick();
    EXPECT_FALSE(form->tmRecorder->Enabled());
}

TEST_F(RecorderTest, PassWithoutFilesOnlyRearmsTheTimer) {
    StartRecording();
    const std::size_t lines = form->StatusHistory.size();
    // With no files a pass adds no status line and sleeps for no second look.
    RunPass();
    EXPECT_EQ(form->StatusHistory.size(), lines);
    EXPECT_THAT(clock.slept, IsEmpty());
    EXPECT_TRUE(Recording());
}

} // namespace
} // namespace zvr::test
