#include "net/UrlCodec.h"
#include "platform/EventLoop.h"
#include "recorder/Recorder.h"
#include "recorder/RecorderMessages.h"
#include "support/FakeClock.h"
#include "support/GamePrefix.h"
#include "support/ScopedWorkDir.h"
#include "support/SockTestServer.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using test::GamePrefix;
using test::HttpReply;
using test::ServerReply;
using test::SockTestServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The recorder over a game prefix with the profile Speedy (a 250 bike) and the NATIONAL track TRACK, a
// scripted league site on a free loopback port, and the window's parts recorded as a log of events.
class RecorderPassTest : public ::testing::Test {
  protected:
    RecorderPassTest() {
        std::vector<std::uint8_t> profile(4756);
        test::PutInt32(profile, 2328, 250);
        test::PutInt32(profile, 2420, 250);
        game_.Write("UI/PROFILE/Speedy/Speedy.prf", profile);
        game_.Write("mcm2.exe", {'M', 'Z'});
        game_.Write("TERAFORM/NATIONAL/TRACK.ENV", {'t', 'e', 'r', 'r', 'a', 'i', 'n'});
        game_.Write("RES/BIKE.RES", {0});
    }

    void HighScore(const std::string& name, const std::vector<TRecEntry>& rows) {
        game_.Write("TERAFORM/NATIONAL/" + name, test::HighScoreBytes(rows));
        ASSERT_TRUE(files_.SetFileAge(game_.Game("TERAFORM/NATIONAL/" + name).string(), clock_.now));
    }
    bool HighScoresLeft() const {
        for (const fs::directory_entry& entry : fs::directory_iterator(game_.Game("TERAFORM/NATIONAL"))) {
            if (entry.path().extension().string().starts_with(".hs")) {
                return true;
            }
        }
        return false;
    }
    bool Logged(const std::string& event) const {
        return std::find(log_.begin(), log_.end(), event) != log_.end();
    }
    void Post(const std::string& reply) {
        site_ = std::make_unique<SockTestServer>(std::vector<ServerReply>{test::OkAnswer(reply)});
    }

    TRecorderParts Parts() {
        auto event = [this](std::string text) { log_.push_back(std::move(text)); };
        return TRecorderParts{
            .Files = files_,
            .Clock = clock_,
            .Locale = locale_,
            .Site = siteClient_,
            .GameDir = [] { return GamePrefix::GameDir(); },
            .Settings = [this] { return settings_; },
            .OnlineMode = [] { return false; },
            .Rfc = [] { return std::string("0BADF00D"); },
            .Rfs = [] { return std::string("4096"); },
            .ReportPage =
                [this] { return site_ ? site_->Url("/report") : std::string("http://127.0.0.1:1/report"); },
            .ShowStatus =
                [this](const std::string& line, TSeverity severity) {
                    status_.push_back(line);
                    if (severity == TSeverity::Failure) {
                        failures_.push_back(line);
                    }
                },
            .NotifyRace = [this](TRaceNotice notice,
                                 const std::string& text) { notices_.emplace_back(notice, text); },
            .ReportFailure = [event](std::exception_ptr) { event("failure reported"); },
            .TimerEnabled = [this] { return timer_; },
            .SetTimer = [this](bool on) { timer_ = on; },
            .SetRecordingControls = [event](bool on) { event(on ? "controls recording" : "controls idle"); },
            .RefuseStart =
                [event](const std::string& text, TRecorderField field) {
                    event(text + (field == TRecorderField::Profile ? " -> profile" : " -> password"));
                },
            .ShowCheckedPanel = [event](bool passed) { event(passed ? "recorder panel" : "setup panel"); },
            .ShowStartPage =
                [event](bool tournament) { event(tournament ? "tournament page" : "member page"); },
            .ShowStoppedPage = [event] { event("stopped page"); },
            .JournalAccepted = [event](const std::string&) { event("journal"); },
            .KeepRecordPage = [event](const std::string& reply, double) { event("kept " + reply); },
            .ReloadRecords = [event] { event("records reloaded"); },
            .ShowRecords = [event] { event("records panel"); },
            .ShowReplyPage = [event](const std::string& reply) { event("shown " + reply); },
            .OutboxFolder = [] { return GamePrefix::GameDir() + "\\Outbox"; },
            .OutboxFallbackFolder = nullptr,
            .UnsentChanged = [this] { ++unsentChanges_; },
            .Confirm = [this](const std::string&) { return confirm_; },
            .ShowRecorderPanel = [event] { event("recorder panel"); },
        };
    }

    int unsentChanges_ = 0;
    bool confirm_ = false;
    GamePrefix game_;
    platform::FileSystem files_{platform::PathMap(game_.Prefix())};
    test::FakeClock clock_{45366.5};
    platform::LocaleInfo locale_;
    platform::EventLoop loop_;
    THttpClient http_{loop_};
    std::vector<std::string> status_;
    std::vector<std::string> failures_; // the status lines told as failures
    std::vector<std::pair<TRaceNotice, std::string>> notices_;
    TSiteClient siteClient_{TSiteClientParts{
        .Files = files_,
        .Clock = clock_,
        .Loop = loop_,
        .Http = http_,
        .TimeOut = [] { return 5000; },
        .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
        .OpenPostingProgress = [] { return nullptr; },
        .PageFields = [] { return TSitePageFields{}; },
        .Navigate = [](const std::string&) {},
    }};
    std::unique_ptr<SockTestServer> site_;
    TRecorderSettings settings_{"Speedy", "Speedy", "secret", "", "v2"};
    bool timer_ = false;
    std::vector<std::string> log_;
    test::TempDir cwd_;
    test::ScopedWorkDir workDir_{cwd_.Path()};
    TRecorder recorder_{Parts()};
};

TEST_F(RecorderPassTest, StartChecksShowEveryMissingValue) {
    struct Case {
        std::optional<std::string> profile;
        std::string password;
        std::vector<std::string> events;
    };
    const std::string noProfile = texts::recorder::kProfileRequired.Reveal() + " -> profile";
    const std::string noPassword = texts::recorder::kPasswordRequired.Reveal() + " -> password";
    for (const Case& c : {Case{std::nullopt, "secret", {noProfile, "setup panel"}},
                          Case{"Speedy", "", {noPassword, "setup panel"}},
                          Case{std::nullopt, "", {noProfile, noPassword, "setup panel"}}}) {
        log_.clear();
        settings_.SelectedProfile = c.profile;
        settings_.Password = c.password;
        recorder_.StartClicked();
        EXPECT_EQ(log_, c.events);
        EXPECT_FALSE(timer_);
    }
}

TEST_F(RecorderPassTest, StartShowsThePageOfTheRaceKindAndStopUndoesIt) {
    for (const std::string& code : {std::string(), std::string("T42")}) {
        log_.clear();
        settings_.TourCode = code;
        recorder_.StartClicked();
        EXPECT_TRUE(timer_);
        EXPECT_EQ(log_, (std::vector<std::string>{"recorder panel",
                                                  code.empty() ? "member page" : "tournament page",
                                                  "controls recording"}));
        // A second click while recording does nothing.
        recorder_.StartClicked();
        EXPECT_EQ(log_.size(), 3u);
        recorder_.StopClicked();
        EXPECT_FALSE(timer_);
        EXPECT_EQ(log_.back(), "controls idle");
        EXPECT_EQ(status_.back(), texts::recorder::kRecordingStopped.Reveal());
    }
}

TEST_F(RecorderPassTest, FreshRaceIsPostedOnceAndItsAnswerKept) {
    Post("<html>65.43 on TRACK</html>");
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"Alice", 70.5f}, {"SPEEDY", 65.43f}});
    recorder_.TimerTick();

    ASSERT_EQ(site_->Requests().size(), 1u);
    const std::string request = site_->Requests()[0];
    EXPECT_THAT(request, ::testing::StartsWith("POST /report HTTP/1.0\r\n"));
    EXPECT_THAT(request, HasSubstr("NM=U1BFRURZ&PW=c2VjcmV0&BK=MjUw&TN=VFJBQ0s="));
    EXPECT_THAT(clock_.slept, ElementsAre(1000u));
    EXPECT_TRUE(Logged("kept <html>65.43 on TRACK</html>"));
    EXPECT_TRUE(Logged("journal")); // an accepted report reaches the journal of posted times
    EXPECT_TRUE(Logged("records reloaded"));
    EXPECT_THAT(status_, Contains(texts::recorder::kPostSucceeded.Reveal()));
    EXPECT_FALSE(HighScoresLeft());
    EXPECT_TRUE(timer_);
    EXPECT_FLOAT_EQ(recorder_.LastHotLapTime, 65.43f);

    // The game writing the same hot lap again means the race was quit: nothing is posted.
    HighScore("TRACK.hs1", {{"SPEEDY", 65.43f}});
    recorder_.TimerTick();
    EXPECT_EQ(site_->Requests().size(), 1u);
    EXPECT_TRUE(recorder_.QuitRaceDetected);
    EXPECT_THAT(status_, Contains(std::string(texts::recorder::kQuitRace)));
}

TEST_F(RecorderPassTest, TournamentRaceStopsRecordingAndShowsTheRecords) {
    Post("<html>tournament lap</html>");
    settings_.TourCode = "T42";
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick();
    EXPECT_TRUE(recorder_.AutoStopPending);
    EXPECT_FALSE(timer_);
    EXPECT_TRUE(Logged("records panel"));
    EXPECT_EQ(log_.back(), "controls idle");
    EXPECT_THAT(status_, Contains(texts::recorder::kAutoStop.Reveal()));
    EXPECT_THAT(notices_,
                Contains(std::pair(TRaceNotice::RecordingStopped, texts::recorder::kAutoStop.Reveal())));
}

// Each race outcome says what it is beside its words: the window marks and notifies from that alone. A race
// kept for later is a failure on the status line but no notice of its own.
TEST_F(RecorderPassTest, RaceOutcomesAreToldWithTheirSeverityAndNotice) {
    const std::string refused = "The league site refused the race report (HTTP 403)";
    Post("<html>65.43 on TRACK</html>");
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 65.43f}});
    recorder_.TimerTick();
    site_ = std::make_unique<SockTestServer>(std::vector<ServerReply>{
        ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 403 No", {}, "<html>no</html>")}}});
    HighScore("TRACK.hs1", {{"SPEEDY", 64.0f}});
    recorder_.TimerTick();
    site_.reset();
    HighScore("TRACK.hs1", {{"SPEEDY", 63.0f}});
    recorder_.TimerTick();

    EXPECT_THAT(notices_,
                ElementsAre(std::pair(TRaceNotice::Posted, texts::recorder::kPostSucceeded.Reveal()),
                            std::pair(TRaceNotice::Refused, refused),
                            std::pair(TRaceNotice::NotPosted, texts::recorder::kPostFailed.Reveal())));
    EXPECT_THAT(failures_, ElementsAre(refused, texts::recorder::kPostFailed.Reveal(),
                                       texts::recorder::kNotSentWillRetry.Reveal()));
    EXPECT_THAT(status_, Contains(texts::recorder::kPostSucceeded.Reveal()));
}

TEST_F(RecorderPassTest, FailedPostIsReportedAndRecordingGoesOn) {
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick();
    EXPECT_THAT(clock_.slept, ElementsAre(1000u, kPostTryPause, kPostTryPause));
    EXPECT_THAT(status_, Contains(texts::recorder::kPostFailed.Reveal()));
    EXPECT_FALSE(
        std::any_of(log_.begin(), log_.end(), [](const std::string& e) { return e.starts_with("kept"); }));
    EXPECT_FALSE(HighScoresLeft());
    EXPECT_TRUE(timer_);
}

TEST_F(RecorderPassTest, FailureInsideAPassIsReportedItsFilesGoAndRecordingGoesOn) {
    recorder_.StartClicked();
    // Its kind cannot be read from a name with a second dot, which ends the pass with a failure.
    HighScore("TR.ACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick();
    EXPECT_TRUE(Logged("failure reported"));
    EXPECT_FALSE(HighScoresLeft());
    EXPECT_TRUE(timer_);
    // The next race is recorded as usual.
    Post("<html>next</html>");
    HighScore("TRACK.hs1", {{"SPEEDY", 66.0f}});
    recorder_.TimerTick();
    EXPECT_TRUE(Logged("kept <html>next</html>"));
}

TEST_F(RecorderPassTest, TournamentPassEndingInAFailureStillStopsRecording) {
    settings_.TourCode = "T42";
    recorder_.StartClicked();
    HighScore("TR.ACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick();
    EXPECT_TRUE(Logged("failure reported"));
    EXPECT_TRUE(recorder_.AutoStopPending);
    EXPECT_FALSE(timer_);
    EXPECT_TRUE(Logged("records panel"));
    EXPECT_EQ(log_.back(), "controls idle");
    EXPECT_THAT(status_, Contains(texts::recorder::kAutoStop.Reveal()));
    EXPECT_FALSE(HighScoresLeft());
}

// A pass that meets a running site request (a Rebuild's lookup waiting for the network) leaves the race for
// the next pass, which posts it once, however long the wait took.
TEST_F(RecorderPassTest, ARaceMeetingARunningRequestIsPostedAfterIt) {
    site_ = std::make_unique<SockTestServer>(std::vector<ServerReply>{
        ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 200 OK", {}, "31,Track")}, 300},
        ServerReply{ServerReply::Read::HttpRequest,
                    {HttpReply("HTTP/1.0 200 OK", {}, "<html>late</html>")}}});
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    const auto ticks = loop_.StartTimer(20, [this] { recorder_.TimerTick(); });
    ASSERT_TRUE(siteClient_.Send(site_->Url("/track-info") + "?TRACKFILE=VFJBQ0s="));
    loop_.StopTimer(ticks);
    EXPECT_EQ(siteClient_.Reply(), "31,Track");
    EXPECT_THAT(status_, Contains(texts::recorder::kWaitingForSite.Reveal()));
    EXPECT_TRUE(HighScoresLeft());
    EXPECT_EQ(site_->Connections(), 1u);

    clock_.now += 0.001; // well past the freshness limit
    recorder_.TimerTick();
    ASSERT_EQ(site_->Connections(), 2u);
    EXPECT_THAT(site_->Requests()[1], HasSubstr("POST /report"));
    EXPECT_TRUE(Logged("kept <html>late</html>"));
    EXPECT_FALSE(HighScoresLeft());
    recorder_.TimerTick();
    EXPECT_EQ(site_->Connections(), 2u);
}

fs::path OutboxHost(const GamePrefix& game) {
    return game.Game("Outbox");
}
std::vector<std::string> OutboxFiles(const GamePrefix& game) {
    std::vector<std::string> names;
    if (fs::exists(OutboxHost(game))) {
        for (const fs::directory_entry& entry : fs::directory_iterator(OutboxHost(game))) {
            // The recording run's marker lives there too.
            if (entry.path().filename() != "recording.run") {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}
std::string HostText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
std::string RequestBody(const std::string& request) {
    const std::size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// A report the site did not take is kept whole, privately, and a later send is the same report byte for
// byte; once the site takes it, it is gone and its answer is the newest record page.
TEST_F(RecorderPassTest, AReportNotTakenIsKeptAndSentLaterByteForByte) {
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick(); // the site is down
    ASSERT_EQ(OutboxFiles(game_), (std::vector<std::string>{"000000000001.rpt", "000000000001.state"}));
    EXPECT_EQ(recorder_.UnsentCount(), 1u);
    EXPECT_THAT(status_, Contains(std::string("1 race report not sent")));
    EXPECT_EQ(fs::status(OutboxHost(game_)).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(OutboxHost(game_) / "000000000001.rpt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const std::string kept = HostText(OutboxHost(game_) / "000000000001.rpt");
    EXPECT_THAT(kept, HasSubstr("NM=U1BFRURZ&PW=c2VjcmV0"));

    Post("<html>at last</html>");
    recorder_.SendWaiting("000000000001.rpt");
    ASSERT_EQ(site_->Requests().size(), 1u);
    EXPECT_EQ(RequestBody(site_->Requests()[0]), kept);
    EXPECT_TRUE(OutboxFiles(game_).empty());
    EXPECT_EQ(recorder_.UnsentCount(), 0u);
    // The answer is kept as the newest record page, and the history read again to show it.
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[log_.size() - 2], "kept <html>at last</html>");
    EXPECT_EQ(log_.back(), "records reloaded");
}

// The program killed while the report is on its way: the report is in the outbox at the next start, the
// very bytes the site was being sent.
TEST_F(RecorderPassTest, AReportIsKeptThroughAKillDuringItsPost) {
    site_ = std::make_unique<SockTestServer>(std::vector<ServerReply>{
        ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Stall}});
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        recorder_.TimerTick();
        ::_exit(0);
    }
    std::string body;
    for (int waited = 0; waited < 500 && body.empty(); ++waited) {
        ::usleep(10000);
        const std::vector<std::string> requests = site_->Requests();
        body = requests.empty() ? std::string() : RequestBody(requests[0]);
    }
    // The rest of the body, should it come in more than one piece.
    if (!body.empty()) {
        ::usleep(100000);
        body = RequestBody(site_->Requests()[0]);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(body.empty());
    ASSERT_EQ(OutboxFiles(game_), (std::vector<std::string>{"000000000001.rpt", "000000000001.state"}));
    EXPECT_EQ(HostText(OutboxHost(game_) / "000000000001.rpt"), body);
    EXPECT_EQ(recorder_.UnsentCount(), 1u);
    // The site may have it: it waits for the member, never sent again by itself.
    ASSERT_EQ(recorder_.WaitingReports().size(), 1u);
    EXPECT_EQ(recorder_.WaitingReports()[0].State, TReportState::Sending);
    Post("<html>again</html>");
    recorder_.StartClicked();
    recorder_.StopClicked();
    recorder_.StartClicked();
    EXPECT_EQ(site_->Connections(), 0u);
}

// A refused report stays, with the refusing page beside it, and waits for the member: the automatic rounds
// after an accepted post pass it by, "send now" sends it.
TEST_F(RecorderPassTest, ARefusedReportWaitsForTheMember) {
    site_ = std::make_unique<SockTestServer>(std::vector<ServerReply>{
        ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 403 No", {}, "<html>no</html>")}},
        test::OkAnswer("<html>yes</html>")});
    recorder_.StartClicked();
    HighScore("TRACK.hs1", {{"SPEEDY", 61.0f}});
    recorder_.TimerTick();
    EXPECT_THAT(status_, Contains(std::string("The league site refused the race report (HTTP 403)")));
    ASSERT_EQ(OutboxFiles(game_),
              (std::vector<std::string>{"000000000001.reply.htm", "000000000001.rpt", "000000000001.state"}));
    EXPECT_EQ(HostText(OutboxHost(game_) / "000000000001.reply.htm"), "<html>no</html>");
    ASSERT_EQ(recorder_.WaitingReports().size(), 1u);
    EXPECT_EQ(recorder_.WaitingReports()[0].State, TReportState::Refused);
    EXPECT_EQ(recorder_.WaitingReports()[0].Status, 403);
    EXPECT_GE(unsentChanges_, 2); // kept, then refused

    HighScore("TRACK.hs1", {{"SPEEDY", 62.0f}});
    recorder_.TimerTick();
    EXPECT_EQ(site_->Connections(), 2u); // the new race only
    EXPECT_EQ(recorder_.UnsentCount(), 1u);

    // A refused report is sent without a question: the site said it does not have it.
    recorder_.SendWaiting("000000000001.rpt");
    EXPECT_EQ(site_->Connections(), 3u);
    EXPECT_TRUE(OutboxFiles(game_).empty());
    EXPECT_TRUE(recorder_.WaitingReports().empty());
}

// Only a 2xx status line with a whole body is the site taking the race; every other answer is named on the
// status line, shown, never kept as a record page, and never tried again once the request went out whole.
TEST_F(RecorderPassTest, AnAnswerThatIsNoAcceptanceIsNamedShownAndNotKept) {
    struct Case {
        std::vector<ServerReply> replies;
        std::string status;
        std::size_t tries;
        std::string shown; // empty: nothing to show
    };
    auto reply = [](std::string text, ServerReply::End end = ServerReply::End::Close) {
        return ServerReply{ServerReply::Read::HttpRequest, {std::move(text)}, 0, end};
    };
    const std::vector<Case> cases{
        {{reply(HttpReply("HTTP/1.0 403 Forbidden", {}, "<html>bad password</html>"))},
         "The league site refused the race report (HTTP 403)",
         1,
         "shown <html>bad password</html>"},
        {{reply(HttpReply("HTTP/1.0 500 Oops", {}, "<html>trace</html>"))},
         "The league site answered with an error (HTTP 500)",
         1,
         "shown <html>trace</html>"},
        // 99 bytes of the 5,000 the reply names, then the close.
        {{reply(HttpReply("HTTP/1.0 200 OK", {"Content-Length: 5000"}, std::string(99, 'x')))},
         "The league site's answer was cut off",
         1,
         "shown " + std::string(99, 'x')},
        {{reply(HttpReply("HTTP/1.0 200 OK", {}, ""))}, "The league site sent an empty answer", 1, ""},
        // The site takes the report and closes without a word.
        {{ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Close}},
         "The league site sent an empty answer",
         1,
         ""},
        // The site resets the connection after the report.
        {{ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Reset}},
         "The league site sent an empty answer",
         1,
         ""},
        {{reply("<html>no status</html>\r\n\r\nstill none")},
         "The league site sent an answer without a status line",
         1,
         "shown still none"},
    };
    recorder_.StartClicked();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        log_.clear();
        status_.clear();
        site_ = std::make_unique<SockTestServer>(c.replies);
        HighScore("TRACK.hs1", {{"SPEEDY", 61.0f + static_cast<float>(&c - cases.data())}});
        recorder_.TimerTick();
        EXPECT_EQ(site_->Connections(), c.tries);
        EXPECT_THAT(status_, Contains(c.status));
        EXPECT_THAT(status_, ::testing::Not(Contains(texts::recorder::kPostSucceeded.Reveal())));
        EXPECT_FALSE(std::any_of(log_.begin(), log_.end(),
                                 [](const std::string& e) { return e.starts_with("kept"); }));
        if (!c.shown.empty()) {
            EXPECT_TRUE(Logged(c.shown));
        }
        EXPECT_TRUE(timer_);
    }
}

} // namespace
} // namespace zvr
