#pragma once

#include "app/MainForm.h"
#include "platform/EventLoop.h"
#include "support/FakeClock.h"
#include "support/FakeShell.h"
#include "support/Files.h"
#include "support/GamePrefix.h"
#include "ui/Desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvr::test {

// A temporary world for the main window: a Wine-style prefix holding the game at C:\Games\MCM2 (with the
// profile folders Bob and alice and a plain file beside them), an empty program folder, a fake clock at
// 2024-03-15 14:30:05, a fake shell and a desktop of 1024 x 768.
class MainFormTest : public ::testing::Test {
  protected:
    MainFormTest();
    ~MainFormTest() override;

    // The game's registry value; without it the game is not found.
    void WriteRegistry(const std::string& gameDir);
    void RemoveRegistry();
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& keys);
    // The settings file as key/value pairs in file order.
    std::vector<std::pair<std::string, std::string>> ReadSettings() const;
    std::string ReadLog() const;

    // What Start() builds the window from: the world above, with the fake clock, the given shell (the fake
    // one when none is named) and the desktop.
    TMainFormOptions Options();
    TMainFormOptions Options(platform::Shell& withShell);
    TfrmMain& Start();
    void Stop() { form.reset(); }
    // "3/15/2024 2:30:05 PM - " + message.
    static std::string Line(const std::string& message);

    GamePrefix world;
    std::filesystem::path root;
    std::filesystem::path prefix;
    std::filesystem::path game;     // drive_c/Games/MCM2
    std::filesystem::path appDir;   // the program's folder
    std::filesystem::path selfFile; // stands for the program's executable in the fingerprint
    FakeClock clock;
    FakeShell shell;
    platform::EventLoop loop;
    Desktop desktop{loop};
    platform::LogOnStart* logOn = nullptr; // the log-on entry the window is given; none by default
    std::unique_ptr<TfrmMain> form;
};

} // namespace zvr::test
