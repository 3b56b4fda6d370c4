#pragma once

#include "app/MainForm.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Shell.h"
#include "recorder/RecEntry.h"
#include "ui/Desktop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace zvr::rectest {

// A clock the test moves by hand; the recorder's blocking waits are only counted.
class HandClock : public platform::Clock {
  public:
    explicit HandClock(double now) : now(now) {}
    double Now() const override { return now; }
    void Sleep(unsigned ms) override { slept.push_back(ms); }
    double now;
    std::vector<unsigned> slept;
};

class QuietShell : public platform::Shell {
  public:
    bool Open(const std::string&) override { return true; }
    bool Launch(const std::string&, bool) override { return true; }
};

// A league site on 127.0.0.1 that keeps every request it receives and answers each with the same page.
class LeagueServer {
  public:
    LeagueServer();
    ~LeagueServer();
    LeagueServer(const LeagueServer&) = delete;
    LeagueServer& operator=(const LeagueServer&) = delete;

    struct Request {
        std::string Method;
        std::string Path;
        std::string Body;
    };

    // "http://127.0.0.1:<port>/".
    std::string Base() const;
    std::vector<Request> Requests() const;
    void SetReply(std::string body);
    // Runs on the server's thread before each answer.
    void SetBeforeReply(std::function<void()> hook);
    // Stops listening: every later connection is refused.
    void Close();

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::string reply_ = "<html><body>posted</body></html>";
    std::function<void()> beforeReply_;
};

// What the test puts into the selected profile's .prf.
struct ProfileSpec {
    std::int32_t BikeSingle = 250;
    std::int32_t BikeMulti = 250;
    std::string NationalText = "national setup text";
    std::int32_t Selector = 4; // picks set 1 of the bike's value-set block
    std::array<std::int32_t, 11> SetValues{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, -21};
    std::array<float, 6> SS{1.5f, 2.0f, 0.1f, 4.0f, 5.25f, 6.0f};
    std::array<std::int32_t, 11> CT{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111};
    // The single-player text, also put in the multi-player field unless BmcfMulti is given: which field is
    // read depends on the machine's connections at the moment of reading.
    std::string Bmcf = "bike config";
    std::optional<std::string> BmcfMulti;
};

// The main window over a test world: a Wine-style prefix with the game at C:\Games\MCM2 (profiles Speedy
// and Bob, the NATIONAL track TRACK.ENV, mcm2.exe and a sparse RES\BIKE.RES past the checksum threshold
// with its end marker), the program's folder, a hand clock at 2024-03-15 14:30:05 and a league server.
class RecorderTest : public ::testing::Test {
  protected:
    RecorderTest();
    ~RecorderTest() override;

    static constexpr const char* Password = "secret";
    static constexpr std::uint64_t BikeResSize = 11'637'393 + 300;
    static constexpr std::uint64_t BikeResMarker = 11'637'393 + 100;

    // Settings: the profile and password (and tournament code) the window starts with.
    void WriteSettings(const std::string& profile, const std::string& password,
                       const std::vector<std::pair<std::string, std::string>>& more = {});
    TfrmMain& Start();
    // Settings for Speedy, start, RECORD.
    TfrmMain& StartRecording(const std::vector<std::pair<std::string, std::string>>& more = {});
    // One recorder pass, run by the window's loop as a timer tick is: a failure that escapes it reaches the
    // application's error handler.
    void RunPass();
    bool Recording() const;

    void WriteProfile(const std::string& name, const ProfileSpec& profile);
    // A high-score file of the NATIONAL folder (or another), written `age` days before the clock's now.
    void WriteHighScore(const std::string& fileName, const std::vector<TRecEntry>& rows, double age = 0,
                        const std::string& type = "NATIONAL");
    std::filesystem::path TypeFolder(const std::string& type = "NATIONAL") const;
    std::vector<std::string> HighScoreFilesLeft() const;

    // The posted report as key and decoded value, in order.
    static std::vector<std::pair<std::string, std::string>> DecodeReport(const std::string& body);
    std::vector<LeagueServer::Request> Posts() const;
    // Whether some status line ends with the text.
    bool StatusShown(const std::string& text) const;
    std::string RecordPage() const { return ReadText(appDir / "zvrrecords.htm"); }

    // Answers the next `count` message boxes with `button`, keeping their texts.
    void AnswerBoxes(int count, int button);
    std::vector<std::string> boxTexts;

    static std::string ReadText(const std::filesystem::path& file);
    static void WriteText(const std::filesystem::path& file, const std::string& text);
    static std::string Crc32Hex(const std::string& bytes);

    std::filesystem::path root;
    std::filesystem::path prefix;
    std::filesystem::path game;
    std::filesystem::path appDir;
    std::filesystem::path selfFile;
    HandClock clock;
    QuietShell shell;
    platform::EventLoop loop;
    Desktop desktop{loop};
    LeagueServer server;
    std::unique_ptr<TfrmMain> form;
};

} // namespace zvr::rectest
