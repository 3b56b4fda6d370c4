#pragma once

#include "app/MainForm.h"
#include "platform/EventLoop.h"
#include "recorder/RecEntry.h"
#include "support/FakeClock.h"
#include "support/FakeShell.h"
#include "support/FakeSite.h"
#include "support/Files.h"
#include "support/GamePrefix.h"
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

namespace zvr::test {

// The fake site as the recorder tests name it.
using LeagueServer = FakeSite;

// The main window over a test world: a Wine-style prefix with the game at C:\Games\MCM2 (profiles Speedy
// and Bob, the NATIONAL track TRACK.ENV, mcm2.exe and a sparse RES\BIKE.RES past the checksum threshold
// with its end marker), the program's folder, a fake clock at 2024-03-15 14:30:05 and a league server.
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
    // Where the window keeps race reports the program's folder cannot keep (the user's data folder).
    std::filesystem::path DataOutbox() const { return root / "data" / "Outbox"; }

    // Answers the next `count` message boxes with `button`, keeping their texts.
    void AnswerBoxes(int count, int button);
    std::vector<std::string> boxTexts;

    static std::string Crc32Hex(const std::string& bytes);

    GamePrefix world;
    std::filesystem::path root;
    std::filesystem::path prefix;
    std::filesystem::path game;
    std::filesystem::path appDir;
    std::filesystem::path selfFile;
    FakeClock clock;
    FakeShell shell;
    platform::EventLoop loop;
    Desktop desktop{loop};
    LeagueServer server;
    std::unique_ptr<TfrmMain> form;
};

} // namespace zvr::test
