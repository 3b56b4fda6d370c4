// The files a site request leaves and does not leave, on both systems: the request body's file lives for one
// try only, whatever ends it, and "Head.txt" holds the last reply's header wherever its name leads.
#include "net/SiteClient.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "support/FakeClock.h"
#include "support/FakeSite.h"
#include "support/Files.h"
#include "support/ScopedWorkDir.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The user's temporary folder, as each system names it to the process.
#ifdef _WIN32
const char* const kTempVariables[] = {"TMP", "TEMP"};
#else
const char* const kTempVariables[] = {"TMPDIR"};
#endif

// The client over a temporary and a current folder of the test's own, a real loop and HTTP client, and a
// real site on loopback.
class SiteRequestFilesTest : public ::testing::Test {
  protected:
    SiteRequestFilesTest() {
        fs::create_directories(temp_);
        for (const char* name : kTempVariables) {
            const char* old = std::getenv(name);
            saved_.push_back(old ? old : "");
            ::setenv(name, temp_.string().c_str(), 1);
        }
    }
    ~SiteRequestFilesTest() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i].empty()) {
                ::unsetenv(kTempVariables[i]);
            } else {
                ::setenv(kTempVariables[i], saved_[i].c_str(), 1);
            }
        }
    }

    TSiteClientParts Parts() {
        return TSiteClientParts{
            .Files = files_,
            .Clock = clock_,
            .Loop = loop_,
            .Http = http_,
            .TimeOut = [] { return 20000; },
            .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
            .OpenPostingProgress = [] { return std::unique_ptr<TPostingProgress>(); },
            .PageFields = [] { return TSitePageFields{}; },
            .Navigate = [](const std::string&) {},
        };
    }

    std::vector<fs::path> RequestFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(temp_)) {
            found.push_back(entry.path());
        }
        return found;
    }

    test::TempDir dir_;
    fs::path temp_ = dir_.Path() / "Temp";
    fs::path work_ = dir_.Path() / "work";
    bool madeWork_ = fs::create_directories(work_);
    test::ScopedWorkDir workDir_{work_};
    std::vector<std::string> saved_;
    platform::FileSystem files_{platform::PathMap(dir_.Path() / "prefix")};
    test::FakeClock clock_{45000.5};
    platform::EventLoop loop_;
    std::vector<std::string> status_;
    test::FakeSite site_;
    THttpClient http_{loop_};
    TSiteClient client_{Parts()};
};

TEST_F(SiteRequestFilesTest, TheBodysFileLivesForOneTryWhateverEndsIt) {
    const std::string body = "NM=U3BlZWR5&PW=ZGVtbw==&TRACKFILE=VFJBQ0sx&TRACKCRC=MUEyQjNDNEQ=";
    test::FakeSite closed;
    const std::string dead = closed.Base() + "track-info?" + body;
    closed.Close();
    struct Case {
        const char* what;
        std::string query;
        std::string header = "Head.txt";
        bool answered;
    };
    const std::vector<Case> cases{
        {"answered", site_.Base() + "track-info?" + body, "Head.txt", true},
        {"refused connection", dead, "Head.txt", false},
        {"reply header file not writable", site_.Base() + "track-info?" + body, "no-such-folder/Head.txt",
         false},
        {"no mark in the query", site_.Base() + "track-info", "Head.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        http_.Header = c.header;
        std::vector<fs::path> during;
        std::uintmax_t size = 0;
        http_.OnAboutToSend = [&](TSockClient&) {
            during = RequestFiles();
            size = during.size() == 1 ? fs::file_size(during[0]) : 0;
        };
        EXPECT_EQ(client_.Send(c.query), c.answered);
        if (c.query.find('?') != std::string::npos) {
            ASSERT_EQ(during.size(), 1u);
            EXPECT_THAT(during[0].filename().string(), StartsWith("ZVR"));
            EXPECT_EQ(during[0].extension(), ".tmp");
            EXPECT_EQ(size, body.size());
        }
        EXPECT_TRUE(RequestFiles().empty());
        EXPECT_TRUE(status_.empty());
    }
    // What the site got is the query's part after the mark, byte for byte. The request whose reply could not
    // be read may still be in the site's hands.
    ASSERT_TRUE(test::WaitFor([&] { return site_.Requests("track-info").size() == 2; }));
    EXPECT_EQ(site_.Requests("track-info")[0].Body, body);
    EXPECT_EQ(site_.Requests("track-info")[0].Values.at("NM"), "Speedy");
}

// Head.txt is the last reply's header after every reply, also when it was deleted or replaced between two.
TEST_F(SiteRequestFilesTest, HeadTxtHoldsTheLastRepliesHeaderWhateverWasDoneToIt) {
    const std::string query = site_.Base() + "track-info?NM=Ym9i";
    ASSERT_TRUE(client_.Send(query));
    const std::string first = test::ReadText(work_ / "Head.txt");
    EXPECT_THAT(first, StartsWith("HTTP/1."));
    EXPECT_THAT(first, HasSubstr(" 200 "));
    EXPECT_EQ(first.substr(first.size() - 4), "\r\n\r\n");

    // The client holds the file while replies follow closely; on Windows it can be deleted or renamed only
    // once the client let it go, which it does when no reply came for a while.
    auto once = [&](const std::function<void(std::error_code&)>& change) {
        return test::WaitFor([&] {
            loop_.ProcessMessages();
            std::error_code refused;
            change(refused);
            return !refused;
        });
    };
    site_.SetStatus(404);
    ASSERT_TRUE(once([&](std::error_code& refused) { fs::remove(work_ / "Head.txt", refused); }));
    ASSERT_TRUE(client_.Send(query));
    EXPECT_THAT(test::ReadText(work_ / "Head.txt"), HasSubstr(" 404 "));

    site_.SetStatus(200);
    ASSERT_TRUE(
        once([&](std::error_code& refused) { fs::rename(work_ / "Head.txt", work_ / "Old.txt", refused); }));
    test::WriteText(work_ / "Head.txt", std::string(4000, 'x'));
    ASSERT_TRUE(client_.Send(query));
    EXPECT_EQ(test::ReadText(work_ / "Head.txt"), first);
    EXPECT_THAT(test::ReadText(work_ / "Old.txt"), HasSubstr(" 404 "));
}

// A request file that a program killed mid-request left is removed at the next start, once it is surely
// no running request's.
TEST_F(SiteRequestFilesTest, ARequestFileLeftByAKilledProgramIsRemovedAtStart) {
    const double now = platform::SystemClock().Now();
    test::WriteText(temp_ / "ZVR1A2F.tmp", "NM=Ym9i");
    test::WriteText(temp_ / "ZVR77.tmp", "NM=Ym9i");
    ASSERT_TRUE(files_.SetFileAge((temp_ / "ZVR1A2F.tmp").string(), now - 1));
    ASSERT_TRUE(files_.SetFileAge((temp_ / "ZVR77.tmp").string(), now));
    EXPECT_EQ(client_.RemoveLeftRequestFiles(), 1u);
    EXPECT_FALSE(fs::exists(temp_ / "ZVR1A2F.tmp"));
    EXPECT_TRUE(fs::exists(temp_ / "ZVR77.tmp"));
}

} // namespace
} // namespace zvr
