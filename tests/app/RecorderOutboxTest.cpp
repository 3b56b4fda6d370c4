#include "RecorderFixture.h"

#include <gmock/gmock.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <csignal>
#endif

#include <atomic>
#include <chrono>
#include <thread>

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
    // The Records panel says so and offers to send it; a report that was not refused has nothing to read.
    EXPECT_TRUE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->lblUnsent->Caption, "1 race report not sent");
    EXPECT_EQ(form->btnSendNow->Caption, "Send now");
    EXPECT_FALSE(form->btnRefusedReply->Visible);
    EXPECT_FALSE(form->btnRefusedDelete->Visible);

    LeagueServer back;
    back.SetReply("<html>posted at last</html>");
    form->Site.RaceReportPage = back.Base() + "report";
    form->sbRecords->Click();
    form->btnSendNow->UserClick();
    ASSERT_EQ(back.Requests("report").size(), 1u);
    EXPECT_EQ(back.Requests("report")[0].Body, kept);
    EXPECT_THAT(Names(appDir / "Outbox"), IsEmpty());
    EXPECT_EQ(form->Recorder.UnsentCount(), 0u);
    EXPECT_EQ(RecordPage(), "<html>posted at last</html>");
    EXPECT_EQ(form->RecordPages, std::vector<std::string>{"zvrrecords.htm"});
    EXPECT_FALSE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->lblUnsent->Caption, "");
}

// A refused report waits on the Records panel: the site's answer can be read (in the recorder's browser, from
// a copy beside the program, never from the Outbox folder), and the report deleted once confirmed.
TEST_F(RecorderTest, ARefusedReportIsReadAndDeletedFromTheRecordsPanel) {
    StartRecording();
    server.SetStatus(403);
    server.SetReply("<html>wrong password</html>");
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();
    server.SetStatus(200);
    server.SetReply("<html>a later race</html>");
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 66.0f}});
    RunPass();
    ASSERT_EQ(Posts().size(), 2u);
    EXPECT_EQ(RecordPage(), "<html>a later race</html>");

    form->sbRecords->Click();
    EXPECT_TRUE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->lblUnsent->Caption, "1 race report not sent");
    ASSERT_TRUE(form->btnRefusedReply->Visible);
    ASSERT_TRUE(form->btnRefusedDelete->Visible);
    EXPECT_EQ(form->pnlRecordBrowser->Top, form->pnlUnsent->Top + form->pnlUnsent->Height);

    form->btnRefusedReply->UserClick();
    EXPECT_EQ(form->GetCurrentPanel(), 2);
    EXPECT_EQ(form->wbMain->LocationURL(), form->AppDir + "\\zvrreply.htm");
    EXPECT_EQ(ReadText(appDir / "zvrreply.htm"), "<html>wrong password</html>");

    AnswerBoxes(1, IDNO);
    form->btnRefusedDelete->UserClick();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0],
              "Delete the race report the league site refused? It will not be sent again, and its "
              "race is not posted.");
    EXPECT_THAT(Names(appDir / "Outbox"), ElementsAre("000000000001.refused.htm", "000000000001.rpt"));

    AnswerBoxes(1, IDYES);
    form->btnRefusedDelete->UserClick();
    EXPECT_THAT(Names(appDir / "Outbox"), IsEmpty());
    EXPECT_TRUE(StatusShown("The refused race report was deleted"));
    EXPECT_FALSE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->pnlRecordBrowser->Top, form->pnlUnsent->Top);
    EXPECT_EQ(Posts().size(), 2u);
    EXPECT_EQ(RecordPage(), "<html>a later race</html>");
}

#ifndef _WIN32
// The program killed while a race report is on its way: at the next start the report waits in the outbox,
// the Records panel says so, and RECORD sends the very bytes of the interrupted post.
TEST_F(RecorderTest, AReportInterruptedByAKillIsSentAtTheNextRecord) {
#ifdef __SANITIZE_ADDRESS__
    // The child forked here starts a whole window while the local site's worker threads may still be starting
    // up; this compiler's address sanitizer takes no allocator locks around fork, so a lock such a thread held
    // stays held in the child, which then hangs in its first allocation. The release build runs this test.
    GTEST_SKIP() << "fork with other threads allocating is not safe under the address sanitizer";
#endif
    std::atomic<bool> killed{false};
    server.SetBeforeReply([&] {
        for (int i = 0; i < 1000 && !killed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StartRecording();
        WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
        RunPass();
        ::_exit(0);
    }
    for (int i = 0; i < 1000 && Posts().empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    killed = true;
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(Posts().size(), 1u);
    const std::string interrupted = Posts()[0].Body;
    server.SetBeforeReply(nullptr);
    server.SetReply("<html>taken at last</html>");

    Start();
    ASSERT_THAT(Names(appDir / "Outbox"), ElementsAre("000000000001.rpt"));
    EXPECT_EQ(ReadText(appDir / "Outbox" / "000000000001.rpt"), interrupted);
    EXPECT_TRUE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->lblUnsent->Caption, "1 race report not sent");
    EXPECT_FALSE(fs::exists(appDir / "zvrrecords.htm"));

    form->btnStartRec->UserClick();
    ASSERT_EQ(Posts().size(), 2u);
    EXPECT_EQ(Posts()[1].Body, interrupted);
    EXPECT_THAT(Names(appDir / "Outbox"), IsEmpty());
    EXPECT_EQ(RecordPage(), "<html>taken at last</html>");
    EXPECT_FALSE(form->pnlUnsent->Visible);
}
#endif

// A pass that meets a running Rebuild (its track lookup waiting for the site) leaves the race for the next
// pass, which posts it once the Rebuild is over: one report, no try burnt on the busy client.
TEST_F(RecorderTest, ARaceFoundDuringARebuildIsPostedAfterItOnce) {
    server.SetReply("track-info", "N/A");
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    std::atomic<bool> passRan{false};
    std::atomic<int> answers{0};
    server.SetBeforeReply([&] {
        if (answers++ != 0) {
            return;
        }
        // The recorder timer fires while the Rebuild waits for the site's answer.
        loop.Post([&] {
            form->tmRecorderTimer(form->tmRecorder);
            passRan = true;
        });
        for (int i = 0; i < 1000 && !passRan; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    form->cbTMType->UserSelect(0);
    form->Button2->UserClick();

    ASSERT_TRUE(passRan);
    EXPECT_TRUE(StatusShown("New race results found, waiting for the running request to the league site"));
    ASSERT_EQ(server.Requests("track-info").size(), 1u);
    EXPECT_TRUE(server.Requests("report").empty());
    EXPECT_THAT(HighScoreFilesLeft(), ElementsAre("TRACK.hs1"));
    EXPECT_TRUE(Recording());

    RunPass();
    RunPass();
    ASSERT_EQ(server.Requests("report").size(), 1u);
    EXPECT_EQ(server.Requests().back().Page, "report");
    EXPECT_TRUE(StatusShown("Race results posted"));
    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_EQ(form->Recorder.UnsentCount(), 0u);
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
