#include "RecorderFixture.h"

#include "recorder/Outbox.h"
#ifndef _WIN32
#include "support/SockTestServer.h"
#endif

#include <gmock/gmock.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <csignal>
#endif

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A minute and a half, in days: past the interval of the rounds that send reports not delivered.
constexpr double kPastRoundInterval = 90.0 / 86400;
// A few seconds, in days: later than the race before, within the same minute.
constexpr double kSeconds = 10.0 / 86400;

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

std::vector<std::string> Reports(const fs::path& folder) {
    std::vector<std::string> names = Names(folder);
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".rpt"); });
    return names;
}

// The first time (TM1) of each race report the site received, in order.
std::vector<std::string> TimesReceived(const LeagueServer& site) {
    std::vector<std::string> times;
    for (const LeagueServer::Request& request : site.Requests("report")) {
        times.push_back(ReportField(request.Body, "TM1"));
    }
    return times;
}
#ifndef _WIN32
// The scripted raw-socket site is written with the POSIX calls: its tests are part of the Linux build.
std::vector<std::string> TimesReceived(const SockTestServer& site) {
    std::vector<std::string> times;
    for (const std::string& request : site.Requests()) {
        const std::size_t end = request.find("\r\n\r\n");
        times.push_back(end == std::string::npos ? std::string()
                                                 : ReportField(request.substr(end + 4), "TM1"));
    }
    return times;
}
#endif

// The site answers each race report with a page naming its time.
void AnswerWithTheTime(LeagueServer& site) {
    site.SetReplier("report", [](const LeagueServer::Request& request) {
        return "<html>" + request.Values.at("TM1") + "</html>";
    });
}

class RecorderOutboxTest : public RecorderTest {
  protected:
    std::vector<std::string> Waiting() const {
        std::vector<std::string> lines;
        for (int i = 0; i < form->lbUnsent->Items.Count(); ++i) {
            lines.push_back(form->lbUnsent->Items[i]);
        }
        return lines;
    }
    void Select(int index) {
        form->lbUnsent->SelectByClick(index, {});
        form->lbUnsent->Click();
    }
    // The record pages' contents in browsing order.
    std::vector<std::string> PagesInOrder() const {
        std::vector<std::string> pages;
        for (const std::string& name : form->RecordPages) {
            pages.push_back(ReadText(appDir / name));
        }
        return pages;
    }
    void Race(float time, double later = kSeconds) {
        clock.now += later;
        WriteHighScore("TRACK.hs1", {{"SPEEDY", time}});
        RunPass();
    }
};

#ifndef _WIN32
// A post the site may have acted on is never made again: after a 5xx, a close after the request, an answer
// cut short of its Content-Length or a refusal, the site holds one request of that race, ever; the report
// waits in the Records panel with its reason, never a record page, and the next race goes through and
// becomes the newest record page.
struct Outcome {
    std::string name;
    ServerReply first;
    std::string status;
    std::string reason;
};

class RecorderOutcomeTest : public RecorderOutboxTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(RecorderOutcomeTest, ARaceWithoutAcceptanceIsSentOnceEverAndWaitsWithItsReason) {
    SockTestServer site(
        {GetParam().first, ServerReply{ServerReply::Read::HttpRequest,
                                       {HttpReply("HTTP/1.0 200 OK", {}, "<html>62.5</html>")}}});
    StartRecording();
    form->Site.RaceReportPage = site.Url("/report");
    Race(61.5f);
    ASSERT_TRUE(site.WaitFinished(1, 30000));
    EXPECT_EQ(site.Connections(), 1u);
    EXPECT_TRUE(StatusShown(GetParam().status));
    EXPECT_FALSE(StatusShown("Race results posted"));
    EXPECT_FALSE(fs::exists(appDir / "zvrrecords.htm"));
    form->sbRecords->Click();
    EXPECT_TRUE(form->pnlUnsent->Visible);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("2024-03-15 14:30:"));
    EXPECT_THAT(Waiting()[0], HasSubstr("TRACK  61.5  - " + GetParam().reason));
    EXPECT_EQ(form->TitleState(), "\xE2\x97\x8F Recording, 1 not sent");

    Race(62.5f);
    ASSERT_TRUE(site.WaitFinished(2, 30000));
    EXPECT_THAT(TimesReceived(site), ElementsAre("61.5", "62.5"));
    EXPECT_EQ(RecordPage(), "<html>62.5</html>");
    EXPECT_EQ(form->RecordPages, std::vector<std::string>{"zvrrecords.htm"});

    // Nothing sends it again by itself: not a new RECORD, not the rounds while recording.
    form->btnStopRec->UserClick();
    form->btnStartRec->UserClick();
    clock.now += kPastRoundInterval;
    RunPass();
    clock.now += kPastRoundInterval;
    RunPass();
    EXPECT_EQ(site.Connections(), 2u);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr(GetParam().reason));
}

ServerReply Answer(const std::string& text, ServerReply::End end = ServerReply::End::Close) {
    return ServerReply{ServerReply::Read::HttpRequest, {text}, 0, end};
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RecorderOutcomeTest,
    ::testing::Values(
        Outcome{"ServerError", Answer(HttpReply("HTTP/1.0 500 Oops", {}, "<html>trace</html>")),
                "Race kept: the league site gave no clear answer; see Records",
                "the site may have it already: no clear answer"},
        Outcome{"ClosedAfterTheRequest",
                ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Close},
                "Race kept: the league site gave no clear answer; see Records",
                "the site may have it already: no clear answer"},
        Outcome{"CutShortOfItsLength",
                Answer(HttpReply("HTTP/1.0 200 OK", {"Content-Length: 5000"}, std::string(99, 'x'))),
                "The league site's answer was cut off", "the site may have it already: no clear answer"},
        Outcome{"Refused", Answer(HttpReply("HTTP/1.0 403 No", {}, "<html>wrong password</html>")),
                "The league site refused the race report (HTTP 403)", "refused: 403"}),
    [](const ::testing::TestParamInfo<Outcome>& info) { return info.param.name; });
#endif

// The site down for race 1 and back for race 2 of the same run: race 1 goes first, then race 2, once each,
// race 2's answer is the newest record page and nothing waits.
TEST_F(RecorderOutboxTest, ARaceNotDeliveredGoesBeforeTheNextRaceOnceTheSiteIsBack) {
    StartRecording();
    server.Close();
    Race(61.5f);
    EXPECT_TRUE(StatusShown("Unable to post the race results to the website"));
    EXPECT_TRUE(StatusShown(
        "Race not sent: the league site could not be reached; it will be sent when the site is back"));
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("TRACK  61.5  - site could not be reached"));
    const std::string kept = ReadText(appDir / "Outbox" / "000000000001.rpt");

    LeagueServer back;
    AnswerWithTheTime(back);
    form->Site.RaceReportPage = back.Base() + "report";
    // Within the minute no round runs.
    clock.now += kSeconds;
    RunPass();
    EXPECT_TRUE(back.Requests().empty());

    Race(62.5f);
    EXPECT_THAT(TimesReceived(back), ElementsAre("61.5", "62.5"));
    EXPECT_EQ(back.Requests("report")[0].Body, kept);
    EXPECT_EQ(RecordPage(), "<html>62.5</html>");
    EXPECT_THAT(PagesInOrder(), ElementsAre("<html>61.5</html>", "<html>62.5</html>"));
    EXPECT_THAT(Reports(appDir / "Outbox"), IsEmpty());
    EXPECT_FALSE(form->pnlUnsent->Visible);
    EXPECT_EQ(form->TitleState(), "\xE2\x97\x8F Recording");
}

// A report that always gets a 5xx blocks nobody: a later race that could not be delivered goes out in the
// next round once the site is back (one try a minute while idle), and the member deletes the first.
TEST_F(RecorderOutboxTest, AReportThatAlwaysFailsBlocksNoOtherAndIsDeletedOnceConfirmed) {
    StartRecording();
    server.SetStatus(500);
    Race(61.5f);
    EXPECT_THAT(TimesReceived(server), ElementsAre("61.5"));
    server.Close();
    Race(62.5f);
    ASSERT_EQ(Waiting().size(), 2u);
    EXPECT_THAT(Waiting()[0], HasSubstr("61.5  - the site may have it already"));
    EXPECT_THAT(Waiting()[1], HasSubstr("62.5  - site could not be reached"));

    // While the site stays down, a round a minute costs one connection attempt: one try, no pause.
    auto tries = [this] {
        return std::count_if(form->StatusHistory.begin(), form->StatusHistory.end(),
                             [](const std::string& line) {
                                 return line.find("Posting to the league site, try ") != std::string::npos;
                             });
    };
    const auto triesBefore = tries();
    const std::size_t pausesBefore = clock.slept.size();
    RunPass();
    EXPECT_EQ(tries(), triesBefore);
    clock.now += kPastRoundInterval;
    RunPass();
    RunPass();
    EXPECT_EQ(tries(), triesBefore + 1);
    EXPECT_EQ(clock.slept.size(), pausesBefore);

    LeagueServer back;
    AnswerWithTheTime(back);
    form->Site.RaceReportPage = back.Base() + "report";
    clock.now += kPastRoundInterval;
    RunPass();
    EXPECT_THAT(TimesReceived(back), ElementsAre("62.5"));
    EXPECT_EQ(RecordPage(), "<html>62.5</html>");
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("61.5"));

    form->sbRecords->Click();
    Select(0);
    AnswerBoxes(1, IDNO);
    form->btnUnsentDelete->UserClick();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "Delete this race report? It will not be sent, and its race is not posted.");
    EXPECT_EQ(Waiting().size(), 1u);
    AnswerBoxes(1, IDYES);
    form->btnUnsentDelete->UserClick();
    EXPECT_TRUE(Waiting().empty());
    EXPECT_THAT(Reports(appDir / "Outbox"), IsEmpty());
    EXPECT_TRUE(StatusShown("The race report was deleted"));
    EXPECT_FALSE(form->pnlUnsent->Visible);
    EXPECT_THAT(TimesReceived(back), ElementsAre("62.5"));
}

// A tournament race that could not be sent waits for the member: the next RECORD leaves it, and Send asks
// first, then sends it once.
TEST_F(RecorderOutboxTest, ATournamentRaceWaitsForTheMemberWhoIsAskedBeforeItIsSent) {
    StartRecording({{"Tourney", "CUP7"}});
    server.Close();
    Race(61.5f);
    EXPECT_FALSE(Recording());
    EXPECT_TRUE(StatusShown("Race not sent: the league site could not be reached; see Records"));

    LeagueServer back;
    form->Site.RaceReportPage = back.Base() + "report";
    form->btnStartRec->UserClick();
    EXPECT_TRUE(back.Requests("report").empty());
    form->btnStopRec->UserClick();

    form->sbRecords->Click();
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("61.5  CUP7  - tournament race"));
    EXPECT_FALSE(form->btnUnsentReply->Enabled);
    AnswerBoxes(1, IDNO);
    form->btnUnsentSend->UserClick();
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_EQ(boxTexts[0], "The league site may already have this race. Send it again?");
    EXPECT_TRUE(back.Requests("report").empty());

    AnswerBoxes(1, IDYES);
    form->btnUnsentSend->UserClick();
    ASSERT_EQ(back.Requests("report").size(), 1u);
    EXPECT_EQ(back.Requests("report")[0].Values.at("TC"), "CUP7");
    EXPECT_TRUE(Waiting().empty());
    EXPECT_TRUE(fs::exists(appDir / "zvrrecords.htm"));
}

// A refused report the member sends after later races were accepted takes its race's place in the record
// history; the newest page stays the answer to the newest race. Its refusal can be read first.
TEST_F(RecorderOutboxTest, AReportSentLaterTakesItsRacesPlaceInTheHistory) {
    AnswerWithTheTime(server);
    StartRecording();
    server.SetStatus(403);
    Race(61.5f);
    server.SetStatus(200);
    Race(62.5f, 0.001);
    Race(63.5f, 0.001);
    EXPECT_THAT(PagesInOrder(), ElementsAre("<html>62.5</html>", "<html>63.5</html>"));

    form->sbRecords->Click();
    Select(0);
    ASSERT_TRUE(form->btnUnsentReply->Enabled);
    form->btnUnsentReply->UserClick();
    EXPECT_EQ(form->wbMain->LocationURL(), form->AppDir + "\\zvrreply.htm");
    EXPECT_EQ(ReadText(appDir / "zvrreply.htm"), "<html>61.5</html>");

    form->sbRecords->Click();
    form->btnUnsentSend->UserClick(); // refused: the site said it has not got it, so no question
    EXPECT_TRUE(boxTexts.empty());
    EXPECT_THAT(TimesReceived(server), ElementsAre("61.5", "62.5", "63.5", "61.5"));
    EXPECT_THAT(PagesInOrder(), ElementsAre("<html>61.5</html>", "<html>62.5</html>", "<html>63.5</html>"));
    EXPECT_EQ(RecordPage(), "<html>63.5</html>");
    EXPECT_EQ(form->lblRecCnt->Caption, "3 of 3");
    EXPECT_TRUE(Waiting().empty());

    // The next race is the newest again.
    Race(64.5f, 0.001);
    EXPECT_THAT(PagesInOrder(), ElementsAre("<html>61.5</html>", "<html>62.5</html>", "<html>63.5</html>",
                                            "<html>64.5</html>"));
}

#ifndef _WIN32
// With the program's folder read-only the report is kept in the user's data folder, the status line says
// so, and the race reaches the site once.
TEST_F(RecorderOutboxTest, WithTheProgramFolderReadOnlyTheReportIsKeptInTheDataFolder) {
    WriteSettings("Speedy", Password);
    fs::permissions(appDir, fs::perms::owner_read | fs::perms::owner_exec);
    StartRecording();
    server.SetStatus(500);
    Race(61.5f);
    fs::permissions(appDir, fs::perms::owner_all);

    EXPECT_THAT(TimesReceived(server), ElementsAre("61.5"));
    EXPECT_TRUE(StatusShown("The race report could not be kept beside the program; it is kept in " +
                            DataOutbox().string()));
    EXPECT_FALSE(fs::exists(appDir / "Outbox"));
    EXPECT_THAT(Reports(DataOutbox()), ElementsAre("000000000001.rpt"));
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("61.5"));

    // The member deletes it from there like any other.
    Select(0);
    AnswerBoxes(1, IDYES);
    form->btnUnsentDelete->UserClick();
    EXPECT_THAT(Reports(DataOutbox()), IsEmpty());
}

// A run that ended without STOP (killed between the end of a race and the pass that reads it) left the
// race's files: the next RECORD takes them as that race, however old, before it deletes them. After a STOP
// they are deleted as ever.
TEST_F(RecorderOutboxTest, RecordTakesTheRaceARunEndedWithoutStopLeft) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "killed");
        StartRecording();
        WriteHighScore("TRACK.hs1", {{"SPEEDY", stopped ? 66.5f : 65.5f}});
        if (stopped) {
            form->btnStopRec->UserClick();
        }
        form.reset();
        clock.now += 1; // a day later

        Start();
        form->btnStartRec->UserClick();
        EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
        form->btnStopRec->UserClick();
    }
    EXPECT_THAT(TimesReceived(server), ElementsAre("65.5"));
    EXPECT_EQ(RecordPage(), "<html><body>posted</body></html>");
}

// The program killed while a race report is on its way: the site may have it, so at the next start it waits
// for the member, and RECORD leaves it.
TEST_F(RecorderOutboxTest, AReportInterruptedByAKillWaitsForTheMember) {
#ifdef __SANITIZE_ADDRESS__
    // The child forked here starts a whole window while the local site's worker threads may still be starting
    // up; this compiler's address sanitizer takes no allocator locks around fork, so a lock such a thread
    // held stays held in the child, which then hangs in its first allocation. The release build runs this
    // test.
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

    Start();
    ASSERT_THAT(Reports(appDir / "Outbox"), ElementsAre("000000000001.rpt"));
    EXPECT_EQ(ReadText(appDir / "Outbox" / "000000000001.rpt"), interrupted);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_THAT(Waiting()[0], HasSubstr("65  - the site may have it already: no clear answer"));

    form->btnStartRec->UserClick();
    clock.now += kPastRoundInterval;
    RunPass();
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_FALSE(fs::exists(appDir / "zvrrecords.htm"));
    EXPECT_EQ(Waiting().size(), 1u);
}

// Killed at random moments from the end of a race through its post, again and again, against a site that
// stores every race: no race reaches the site twice, none is lost (each is accepted or waits), and the next
// start leaves no request file in the temporary folder. Where each kill lands varies from run to run; what
// is checked holds wherever it lands.
TEST_F(RecorderOutboxTest, KilledAtAnyMomentOfAPostNoRaceIsSentTwiceOrLost) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "fork with other threads allocating is not safe under the address sanitizer";
#endif
    // The request files go to a folder of this test's own, so only they are looked at.
    const fs::path temp = root / "temp";
    fs::create_directories(temp);
    const char* previousTemp = std::getenv("TMPDIR");
    const std::string restoreTemp = previousTemp != nullptr ? previousTemp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    auto requestFiles = [&] {
        std::vector<fs::path> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(temp)) {
            if (entry.path().filename().string().starts_with("ZVR")) {
                left.push_back(entry.path());
            }
        }
        return left;
    };

    std::mt19937 random(std::random_device{}());
    constexpr int kRuns = 30;
    for (int run = 0; run < kRuns; ++run) {
        const std::string time = std::to_string(60 + run) + ".5";
        SCOPED_TRACE("race " + time);
        form.reset();
        clock.now += kSeconds;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StartRecording();
            // Written whole under another name and renamed, as a file the game has finished.
            const std::vector<std::uint8_t> bytes =
                HighScoreBytes({{"SPEEDY", 60.5f + static_cast<float>(run)}});
            WriteText(TypeFolder() / "TRACK.new", std::string(bytes.begin(), bytes.end()));
            world.Files().SetFileAge((TypeFolder() / "TRACK.new").string(), clock.now);
            fs::rename(TypeFolder() / "TRACK.new", TypeFolder() / "TRACK.hs1");
            RunPass();
            ::_exit(0);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::vector<std::string> before = TimesReceived(server);
        bool kept = false;
        for (const std::string& name : Reports(appDir / "Outbox")) {
            kept = kept || ReportField(ReadText(appDir / "Outbox" / name), "TM1") == time;
        }
        // Killed before the game's file was whole, there was no race to keep.
        const bool raceEnded = fs::exists(TypeFolder() / "TRACK.hs1") || kept ||
                               std::count(before.begin(), before.end(), time) > 0;

        // Later, the member starts the program again and records.
        for (const fs::path& file : requestFiles()) {
            const std::optional<double> age = world.Files().FileAge(file.string());
            world.Files().SetFileAge(file.string(), age.value_or(clock.now) - 1);
        }
        Start();
        EXPECT_THAT(requestFiles(), IsEmpty());
        form->btnStartRec->UserClick();
        form->btnStopRec->UserClick();

        const std::vector<std::string> received = TimesReceived(server);
        const auto sent = std::count(received.begin(), received.end(), time);
        EXPECT_LE(sent, 1);
        bool waits = false;
        for (const TWaitingReport& report : form->Recorder.WaitingReports()) {
            waits = waits || report.Time == time;
        }
        if (raceEnded) {
            EXPECT_TRUE(sent == 1 || waits) << ::testing::PrintToString(form->StatusHistory);
        }
        EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    }
    if (previousTemp != nullptr) {
        ::setenv("TMPDIR", restoreTemp.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
}
#endif

} // namespace
} // namespace zvr::test
