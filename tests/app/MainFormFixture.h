#pragma once

#include "app/MainForm.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Shell.h"
#include "ui/Desktop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zvr::testing {

// Stands still at a known date, so status lines can be compared whole.
class FixedClock : public platform::Clock {
  public:
    explicit FixedClock(double now) : now_(now) {}
    double Now() const override { return now_; }
    void Sleep(unsigned ms) override { slept.push_back(ms); }
    std::vector<unsigned> slept;

  private:
    double now_;
};

// Remembers what the program asked the shell to open or start.
class RecordingShell : public platform::Shell {
  public:
    bool Open(const std::string& address) override;
    bool Launch(const std::string& programPath, bool showWindow) override;
    std::vector<std::string> opened;
    std::vector<std::string> launched;
};

// A temporary world for the main window: a Wine-style prefix holding the game at C:\Games\MCM2 (with the
// profile folders Bob and alice and a plain file beside them), an empty program folder, a clock fixed at
// 2024-03-15 14:30:05, a recording shell and a desktop of 1024 x 768.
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
    static std::string ReadText(const std::filesystem::path& file);
    static void WriteText(const std::filesystem::path& file, const std::string& text);

    TfrmMain& Start();
    void Stop() { form.reset(); }
    // "3/15/2024 2:30:05 PM - " + message.
    static std::string Line(const std::string& message);

    std::filesystem::path root;
    std::filesystem::path prefix;
    std::filesystem::path game;     // drive_c/Games/MCM2
    std::filesystem::path appDir;   // the program's folder
    std::filesystem::path selfFile; // stands for the program's executable in the fingerprint
    FixedClock clock;
    RecordingShell shell;
    platform::EventLoop loop;
    Desktop desktop{loop};
    std::unique_ptr<TfrmMain> form;
};

} // namespace zvr::testing
