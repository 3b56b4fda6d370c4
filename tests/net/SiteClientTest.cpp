/*
 * Tests TSiteClient against a local socket server. Send posts the part of a URL after '?' as the
 * request body by way of a temporary file that must be gone afterwards. PostWithTries and
 * PostReport repeat failed tries, and a fake clock records the pauses between them.
 * RemoveLeftRequestFiles deletes stale body files chosen by name and age, and the Show methods
 * build Base64-encoded page URLs and hand them to Navigate. The fixture points TMPDIR at a private
 * folder and works in a private current folder, so body files and the reply header land where each
 * test can inspect them.
 */
#include "net/SiteClient.h"
#include "net/Base64.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "support/FakeClock.h"
#include "support/ScopedWorkDir.h"
#include "support/SockTestServer.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;
using test::OkAnswer;
using test::ServerReply;
using test::SockTestServer;
using ::testing::ElementsAre;

// Records each announced try and its own destruction in a shared vector, so a test can check how
// many tries a progress window saw and that it was closed afterwards.
class ProgressLog : public TPostingProgress {
  public:
    explicit ProgressLog(std::vector<std::string>& log) : log_(log) {}
    ~ProgressLog() override { log_.push_back("closed"); }
    void ShowTry(int attempt) override { log_.push_back("try " + std::to_string(attempt)); }

  private:
    // Only a reference: the vector must outlive this object, which the fixture's progress_ does.
    std::vector<std::string>& log_;
};

// A port nothing listens on: taken from the system, then let go.
std::string DeadUrl(const std::string& path) {
    // The probe server binds a free port and is destroyed at the end of the inner block, so the
    // returned URL names a port with no listener.
    std::uint16_t port = 0;
    {
        SockTestServer probe({OkAnswer("")});
        port = probe.Port();
    }
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// The client over a private temporary and current folder (the reply header lands there), a real loop and
// a real HTTP client; the window's parts are recorded.
class SiteClientTest : public ::testing::Test {
  protected:
    // TMPDIR is redirected to dir_/tmp so the request body files created during a test land where
    // TempFiles counts them. The previous value is kept for the destructor.
    SiteClientTest() {
        fs::create_directories(dir_ / "tmp");
        if (const char* old = std::getenv("TMPDIR")) {
            savedTmp_ = old;
        }
        ::setenv("TMPDIR", (dir_ / "tmp").string().c_str(), 1);
    }
    // An empty saved value is treated as "was not set", so TMPDIR is unset rather than restored.
    ~SiteClientTest() override {
        if (savedTmp_.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", savedTmp_.c_str(), 1);
        }
    }

    // The lambdas read timeOut_, showProgress_, navigateFails_ and fields_ each time they are
    // called, so a test can change these after client_ was built.
    TSiteClientParts Parts() {
        return TSiteClientParts{
            .Files = files_,
            .Clock = clock_,
            .Loop = loop_,
            .Http = http_,
            .TimeOut = [this] { return timeOut_; },
            .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
            .OpenPostingProgress = [this]() -> std::unique_ptr<TPostingProgress> {
                // Returning null means no progress window, and progress_ then stays empty for that
                // run.
                if (!showProgress_) {
                    return nullptr;
                }
                return std::make_unique<ProgressLog>(progress_);
            },
            .PageFields = [this] { return fields_; },
            .Navigate =
                [this](const std::string& url) {
                    // A throwing navigation stands for a page that cannot be shown;
                    // PageThatCannotBeShownIsReported expects a status line for each such failure.
                    if (navigateFails_) {
                        throw std::runtime_error("no browser");
                    }
                    shown_.push_back(url);
                },
        };
    }

    // Every request test expects this to be zero afterwards, proving the body file was removed
    // whatever ended the try.
    std::size_t TempFiles() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_ / "tmp"), {}));
    }

    // Members are built in declaration order: the temp folder, then the current folder switch, and
    // client_ last, so that Parts refers only to members that are already constructed.
    test::TempDir temp_;
    fs::path dir_ = temp_.Path();
    test::ScopedWorkDir workDir_{dir_};
    std::string savedTmp_;
    platform::FileSystem files_{platform::PathMap(fs::temp_directory_path())};
    // The tests read the pauses the client asks for from this clock's slept list.
    test::FakeClock clock_{45000.5};
    platform::EventLoop loop_;
    THttpClient http_{loop_};
    int timeOut_ = 5000;
    bool showProgress_ = false;
    bool navigateFails_ = false;
    TSitePageFields fields_{"Rider One", "secret", "T42", "1A2B3C4D", "123456", "v2.0"};
    std::vector<std::string> status_;
    std::vector<std::string> progress_;
    std::vector<std::string> shown_;
    // Built from Parts(), which captures this fixture, so it must stay the last member.
    TSiteClient client_{Parts()};
};

// Only the query after '?' becomes the body, and the request line carries the bare path under
// HTTP/1.0. The reply header is written to Head.txt in the current folder.
TEST_F(SiteClientTest, SendPostsTheBodyAfterTheMarkAndKeepsTheReply) {
    SockTestServer server({OkAnswer("<html>posted</html>")});
    ASSERT_TRUE(client_.Send(server.Url("/zvr/report?NM=YWxpY2U=&PW=eA==")));
    EXPECT_EQ(client_.Reply(), "<html>posted</html>");
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_THAT(server.Requests()[0], ::testing::StartsWith("POST /zvr/report HTTP/1.0\r\n"));
    EXPECT_THAT(server.Requests()[0], ::testing::EndsWith("\r\n\r\nNM=YWxpY2U=&PW=eA=="));
    EXPECT_EQ(TempFiles(), 0u);
    EXPECT_TRUE(fs::exists(dir_ / "Head.txt"));
}

// The hook makes the body file read-only just before it is sent; removal must still succeed
// afterwards.
TEST_F(SiteClientTest, TheBodysFileGoesEvenWhenItWasMadeReadOnly) {
    SockTestServer server({OkAnswer("<html>posted</html>")});
    http_.OnAboutToSend = [this](TSockClient&) {
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp")) {
            fs::permissions(entry.path(), fs::perms::owner_read);
        }
    };
    ASSERT_TRUE(client_.Send(server.Url("/zvr/report?NM=YWxpY2U=")));
    EXPECT_THAT(server.Requests()[0], ::testing::EndsWith("\r\n\r\nNM=YWxpY2U="));
    EXPECT_EQ(TempFiles(), 0u);
}

// A Send started from inside another Send's hook must return false without connecting, which is
// why the server sees one connection only.
TEST_F(SiteClientTest, OneRequestAtATime) {
    SockTestServer server({OkAnswer("outer reply")});
    std::vector<bool> nested;
    http_.OnAboutToSend = [&](TSockClient&) {
        if (nested.empty()) {
            nested.push_back(client_.Send(server.Url("/zvr/track-info?NM=Ym9i")));
        }
    };
    EXPECT_TRUE(client_.Send(server.Url("/zvr/report?NM=YWxpY2U=")));
    EXPECT_THAT(nested, ElementsAre(false));
    EXPECT_EQ(server.Connections(), 1u);
    EXPECT_EQ(client_.Reply(), "outer reply");
    // The flag goes with the request: the next one runs.
    http_.OnAboutToSend = nullptr;
    EXPECT_TRUE(client_.Send(server.Url("/zvr/report?NM=Ym9i")));
}

// The server reads the request and then holds the connection open. The 200 ms bound makes Send
// give up and return false, still removing the body file.
TEST_F(SiteClientTest, SilentSiteFailsWithinTheBoundReadAtEachRequest) {
    SockTestServer silent({ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Hold}});
    timeOut_ = 200;
    EXPECT_FALSE(client_.Send(silent.Url("/zvr/report?NM=Ym9i")));
    EXPECT_EQ(TempFiles(), 0u);
}

// For a tries count of 0, made is max(0,1) = 1: one status line ending in 1, no pause, and a
// progress window showing "try 1" then "closed". For 3 there are three tries, two pauses of
// kPostTryPause, and three entries before "closed".
TEST_F(SiteClientTest, PostWithTriesPausesBetweenTriesAndAnnouncesEach) {
    const std::string dead = DeadUrl("/zvr/report?NM=Ym9i");
    const std::string posting = texts::site::kPostingTry.Reveal();
    struct Case {
        int tries;
        bool progress;
        std::vector<std::string> shownTries;
    };
    for (const Case& c : {Case{1, false, {}}, Case{3, true, {"try 1", "try 2", "try 3", "closed"}},
                          Case{0, true, {"try 1", "closed"}}}) {
        SCOPED_TRACE(c.tries);
        status_.clear();
        progress_.clear();
        clock_.slept.clear();
        showProgress_ = c.progress;
        EXPECT_FALSE(client_.PostWithTries(dead, c.tries));
        // A count below one still yields a single try.
        const int made = std::max(c.tries, 1);
        EXPECT_EQ(clock_.slept, std::vector<unsigned>(made - 1, kPostTryPause));
        std::vector<std::string> announced;
        for (int n = 1; n <= made; ++n) {
            announced.push_back(posting + std::to_string(n));
        }
        EXPECT_EQ(status_, announced);
        EXPECT_EQ(progress_, c.shownTries);
    }
}

// The first answered try ends the loop, so no pause is recorded and the progress window closes
// after "try 1".
TEST_F(SiteClientTest, PostWithTriesStopsAtTheFirstAnswer) {
    SockTestServer server({OkAnswer("<html>your lap</html>")});
    showProgress_ = true;
    EXPECT_TRUE(client_.PostWithTries(server.Url("/zvr/report?NM=YWxpY2U="), 3));
    EXPECT_EQ(server.Connections(), 1u);
    EXPECT_TRUE(clock_.slept.empty());
    EXPECT_EQ(progress_, (std::vector<std::string>{"try 1", "closed"}));
    EXPECT_EQ(client_.Reply(), "<html>your lap</html>");
}

// A race report is tried again only while a try was not delivered: once the request went out whole the site
// may have stored it, whatever came back. Only a 2xx with its whole body is an acceptance.
TEST_F(SiteClientTest, AReportIsTriedAgainOnlyWhileNotDelivered) {
    // With 3 tries, only the no-connection case pauses, giving 2 pauses between 3 tries. Every
    // outcome after a delivered request keeps its single try.
    struct Case {
        std::string name;
        std::vector<ServerReply> replies; // empty: nothing listens
        TPostOutcome outcome;
        std::size_t pauses;
        std::string header = "Head.txt";
    };
    auto reply = [](const std::string& text) {
        return std::vector<ServerReply>{ServerReply{ServerReply::Read::HttpRequest, {text}}};
    };
    const std::vector<Case> cases{
        {"no connection", {}, TPostOutcome::NoConnection, 2},
        {"accepted", reply(HttpReply("HTTP/1.0 200 OK", {"Content-Length: 9"}, "<p>ok</p>")),
         TPostOutcome::Accepted, 0},
        {"cut off", reply(HttpReply("HTTP/1.0 200 OK", {"Content-Length: 5000"}, std::string(99, 'x'))),
         TPostOutcome::CutOff, 0},
        {"longer than named", reply(HttpReply("HTTP/1.0 200 OK", {"content-length: 2"}, "<p>ok</p>")),
         TPostOutcome::CutOff, 0},
        {"server error", reply(HttpReply("HTTP/1.0 503 Busy", {}, "later")), TPostOutcome::ServerError, 0},
        {"refused", reply(HttpReply("HTTP/1.0 403 No", {}, "no")), TPostOutcome::Refused, 0},
        {"closed after the request",
         {ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Close}},
         TPostOutcome::EmptyAnswer,
         0},
        {"no answer within the bound",
         {ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Hold}},
         TPostOutcome::NoAnswer,
         0},
        {"reply header file not writable", reply(HttpReply("HTTP/1.0 200 OK", {}, "<p>ok</p>")),
         TPostOutcome::NoAnswer, 0, "no-such-folder/Head.txt"},
    };
    // Kept short so the held-connection case ends quickly.
    timeOut_ = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock_.slept.clear();
        http_.Header = c.header;
        // Declared per iteration, so each case's server is destroyed before the next case starts.
        std::unique_ptr<SockTestServer> server;
        std::string url = DeadUrl("/zvr/report?NM=Ym9i");
        if (!c.replies.empty()) {
            server = std::make_unique<SockTestServer>(c.replies);
            url = server->Url("/zvr/report?NM=Ym9i");
        }
        const TPostResult result = client_.PostReport(url, 3);
        EXPECT_EQ(result.Outcome, c.outcome);
        EXPECT_EQ(clock_.slept.size(), c.pauses);
        if (server) {
            // Waiting for the server to finish its one connection keeps the cases from
            // overlapping, and the count of 1 shows that a delivered report was not sent again.
            EXPECT_TRUE(server->WaitFinished(1, 30000));
            EXPECT_EQ(server->Connections(), 1u);
        }
        // NotDelivered holds only for NoConnection. Uncertain holds for every outcome except
        // NoConnection, Accepted and Refused.
        EXPECT_EQ(result.NotDelivered(), c.outcome == TPostOutcome::NoConnection);
        EXPECT_EQ(result.Uncertain(), c.outcome != TPostOutcome::NoConnection &&
                                          c.outcome != TPostOutcome::Accepted &&
                                          c.outcome != TPostOutcome::Refused);
        EXPECT_EQ(TempFiles(), 0u);
    }
}

// Request files an interrupted request left are removed at the next start: only names of ours and only once
// no running request can own them.
TEST_F(SiteClientTest, RequestFilesLeftBehindAreRemovedByNameAndAge) {
    struct File {
        std::string name;
        double age; // days
        bool removed;
    };
    // By these cases, only "ZVR" plus one to four hex digits and ".tmp" is removed, and only when
    // older than zero. The other extension, the non-hex letters, the five-digit name, the other
    // prefix and the fresh file all stay.
    const std::vector<File> files{
        {"ZVR1A2F.tmp", 1, true}, {"ZVR0.tmp", 0.01, true}, {"ZVR1A2F.txt", 1, false},
        {"ZVRXYZ.tmp", 1, false}, {"ABC12.tmp", 1, false},  {"ZVR12345.tmp", 1, false},
        {"ZVR77.tmp", 0, false}, // a request of another copy may be running
    };
    // The system clock counts in days here, since each file's age in days is subtracted from it
    // directly.
    const double now = platform::SystemClock().Now();
    for (const File& file : files) {
        std::ofstream(dir_ / "tmp" / file.name) << "NM=Ym9i";
        ASSERT_TRUE(files_.SetFileAge((dir_ / "tmp" / file.name).string(), now - file.age));
    }
    // The return value counts the removed files: the two marked removed.
    EXPECT_EQ(client_.RemoveLeftRequestFiles(), 2u);
    for (const File& file : files) {
        EXPECT_EQ(fs::exists(dir_ / "tmp" / file.name), !file.removed) << file.name;
    }
}

// Every page carries NM and PW first and the build fields RFC, RFS and RV last. TC is inserted
// only for the tournament page, and the recording-stopped page adds no loading status line.
TEST_F(SiteClientTest, PagesCarryTheMemberAndTheBuildAndOnlyTheTournamentPageTheCode) {
    const std::string common = "?NM=" + EncodeBase64("Rider One") + "&PW=" + EncodeBase64("secret");
    const std::string build =
        "&RFC=" + EncodeBase64("1A2B3C4D") + "&RFS=" + EncodeBase64("123456") + "&RV=" + EncodeBase64("v2.0");
    client_.ShowMemberInfo("http://site/member");
    client_.ShowTournamentInfo("http://site/tournament");
    client_.ShowRecordingStopped("http://site/stopped");
    EXPECT_THAT(shown_, ElementsAre("http://site/member" + common + build,
                                    "http://site/tournament" + common + "&TC=" + EncodeBase64("T42") + build,
                                    "http://site/stopped" + common + build));
    EXPECT_THAT(status_, ElementsAre(texts::site::kLoadingMemberPage.Reveal(),
                                     texts::site::kLoadingTournamentPage.Reveal()));
}

// Each failed navigation adds a failure line after its loading line. The recording-stopped page,
// which has no loading line, reports the member-page failure text.
TEST_F(SiteClientTest, PageThatCannotBeShownIsReported) {
    navigateFails_ = true;
    client_.ShowMemberInfo("http://site/member");
    client_.ShowTournamentInfo("http://site/tournament");
    client_.ShowRecordingStopped("http://site/stopped");
    EXPECT_THAT(status_,
                ElementsAre(texts::site::kLoadingMemberPage.Reveal(), texts::site::kMemberPageFailed.Reveal(),
                            texts::site::kLoadingTournamentPage.Reveal(),
                            texts::site::kTournamentPageFailed.Reveal(),
                            texts::site::kMemberPageFailed.Reveal()));
}

} // namespace
} // namespace zvr
