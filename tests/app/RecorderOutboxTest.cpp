#include "RecorderFixture.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> Names(const fs::path& folder, const std::string& start = "") {
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(start)) {
                names.push_back(name);
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The site down for a race: the report waits in the Outbox folder; the site back and "send now": the site
// gets the very same bytes, the folder empties and the answer is the newest record page.
TEST_F(RecorderTest, ARaceWhileTheSiteIsDownIsSentLaterByteForByte) {
    StartRecording();
    server.Close();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    EXPECT_TRUE(StatusShown("Unable to post the race results to the website"));
    EXPECT_TRUE(StatusShown("1 race report not sent"));
    ASSERT_THAT(Names(appDir / "Outbox"), ElementsAre("000000000001.rpt"));
    EXPECT_EQ(form->Recorder.UnsentCount(), 1u);
    const std::string kept = ReadText(appDir / "Outbox" / "000000000001.rpt");
    EXPECT_FALSE(fs::exists(appDir / "zvrrecords.htm"));

    LeagueServer back;
    back.SetReply("<html>posted at last</html>");
    form->Site.RaceReportPage = back.Base() + "report";
    form->Recorder.SendOutboxNow();
    ASSERT_EQ(back.Requests("report").size(), 1u);
    EXPECT_EQ(back.Requests("report")[0].Body, kept);
    EXPECT_THAT(Names(appDir / "Outbox"), IsEmpty());
    EXPECT_EQ(form->Recorder.UnsentCount(), 0u);
    EXPECT_EQ(RecordPage(), "<html>posted at last</html>");
}

// Answers that are no acceptance: named on the status line, shown, never a record page; the newest record
// page stays the newest and the report stays in the outbox.
TEST_F(RecorderTest, AnAnswerThatIsNoAcceptanceLeavesTheRecordPagesAlone) {
    struct Case {
        int status;
        std::string body;
        std::string line;
        std::size_t posts;
    };
    const std::vector<Case> cases{
        {403, "<html>wrong password</html>", "The league site refused the race report (HTTP 403)", 1},
        {500, "<html>trace</html>", "The league site answered with an error (HTTP 500)", 3},
        {200, "", "The league site sent an empty answer", 1},
    };
    WriteText(appDir / "zvrrecords.htm", "previous answer");
    StartRecording();
    std::size_t posted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        server.SetStatus(c.status);
        server.SetReply(c.body);
        WriteHighScore("TRACK.hs1", {{"SPEEDY", 60.0f + static_cast<float>(c.status)}});
        RunPass();
        posted += c.posts;
        EXPECT_EQ(Posts().size(), posted);
        EXPECT_TRUE(StatusShown(c.line));
        EXPECT_FALSE(StatusShown("Race results posted"));
        EXPECT_EQ(RecordPage(), "previous answer");
        EXPECT_THAT(Names(appDir, "zvrrecords"), ElementsAre("zvrrecords.htm"));
        if (!c.body.empty()) {
            EXPECT_EQ(form->wbMain->LocationURL(), form->AppDir + "\\zvrreply.htm");
            EXPECT_EQ(ReadText(appDir / "zvrreply.htm"), c.body);
        }
        EXPECT_TRUE(Recording());
    }
    EXPECT_EQ(form->Recorder.UnsentCount(), cases.size());
}

// A tournament race ends recording also when its pass ends in a failure.
TEST_F(RecorderTest, TournamentPassEndingInAFailureStopsRecording) {
    WriteSettings("Speedy", Password, {{"Tourney", "CUP7"}, {"StartTab", "2"}});
    StartRecording();
    // Its kind cannot be read from a name with a second dot, which ends the pass with a failure.
    WriteHighScore("TR.ACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    EXPECT_TRUE(StatusShown("Tournament race handled, recording stops"));
    EXPECT_TRUE(StatusShown("Recording stopped"));
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_EQ(form->GetCurrentPanel(), 4);
    EXPECT_TRUE(form->btnStartRec->Enabled);
    EXPECT_FALSE(form->btnStopRec->Enabled);
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
}

} // namespace
} // namespace zvr::test
