// The real program, started as a user starts it: one copy runs, a second is refused, and a stop signal
// closes the window as its exit button does.
#include "app/Messages.h"
#include "support/Files.h"
#include "support/GamePrefix.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using zvr::test::ReadText;
using zvr::test::WriteText;

// The program starts in its own process: a minute covers a loaded machine.
bool WaitFor(const std::function<bool()>& done) {
    return zvr::test::WaitFor(done, 60000);
}

class ProgramTest : public ::testing::Test {
  protected:
    ProgramTest() {
        const fs::path game = world.Game();
        fs::create_directories(root / "run");
        fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(game / "UI" / "PROFILE" / "Bob");
        WriteText(game / "mcm2.exe", "MZ");
        fs::copy_file(ZVR_PROGRAM_PATH, appDir / "zvrmcm2r");
    }

    ~ProgramTest() override {
        if (!pid.empty() && Running()) {
            std::system(("kill -KILL " + pid).c_str());
        }
    }

    // Runs the copy in the program folder with its own Wine prefix and lock folder; no browser opens
    // unless `browser` names a PATH folder whose xdg-open stands for it.
    int Run(const std::string& output, bool background, const std::string& arguments = "",
            const fs::path& browser = {}) {
        const std::string opener =
            browser.empty() ? " ZVR_NO_BROWSER=1" : " PATH='" + browser.string() + "':\"$PATH\"";
        std::string command = "cd '" + appDir.string() + "' && WINEPREFIX='" + (root / "prefix").string() +
                              "' XDG_RUNTIME_DIR='" + (root / "run").string() + "'" + opener +
                              " ./zvrmcm2r " + arguments + " > '" + (root / output).string() + "' 2>&1";
        if (background) {
            command += " & echo $! > '" + (root / "pid").string() + "'";
        }
        return std::system(command.c_str());
    }

    // Starts the copy in the background and waits for its first line, the page's address.
    std::string StartFirst(const std::string& arguments = "", const fs::path& browser = {}) {
        EXPECT_EQ(Run("first.out", true, arguments, browser), 0);
        pid = ReadText(root / "pid");
        while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
            pid.pop_back();
        }
        std::string address;
        EXPECT_TRUE(WaitFor([&] {
            // The background shell makes the output file when it gets to run.
            const std::string out = fs::exists(root / "first.out") ? ReadText(root / "first.out") : "";
            if (out.find('\n') == std::string::npos) {
                return false;
            }
            address = out.substr(0, out.find('\n'));
            return true;
        }));
        return address;
    }

    // A folder whose xdg-open and app-window browsers note what they are asked to open, a line each
    // ("<name> <arguments>"), in root/opened.
    fs::path FakeBrowser() {
        const fs::path bin = root / "bin";
        fs::create_directories(bin);
        for (const char* name : {"xdg-open", "microsoft-edge", "microsoft-edge-stable", "google-chrome",
                                 "google-chrome-stable", "chromium", "chromium-browser"}) {
            WriteText(bin / name, std::string("#!/bin/sh\necho \"") + name + " $*\" >> '" +
                                      (root / "opened").string() + "'\n");
            fs::permissions(bin / name, fs::perms::owner_all);
        }
        return bin;
    }

    bool Running() const { return std::system(("kill -0 " + pid + " 2>/dev/null").c_str()) == 0; }

    zvr::test::GamePrefix world;
    fs::path root = world.Path();
    fs::path appDir = world.AppDir();
    std::string pid;
};

TEST_F(ProgramTest, SecondCopyIsRefusedAndStopSignalSavesTheSettings) {
    ASSERT_EQ(Run("first.out", true), 0);
    pid = ReadText(root / "pid");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
        pid.pop_back();
    }
    ASSERT_FALSE(pid.empty());

    std::string address;
    ASSERT_TRUE(WaitFor([&] {
        // The background shell makes the output file when it gets to run.
        const std::string out = fs::exists(root / "first.out") ? ReadText(root / "first.out") : "";
        if (out.find('\n') == std::string::npos) {
            return false;
        }
        address = out.substr(0, out.find('\n'));
        return true;
    })) << ReadText(root / "first.out");
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;

    // The window the page would draw: the main window with the game's profile listed.
    const std::string port = address.substr(17, address.find('/', 17) - 17);
    const std::string token = address.substr(address.find("token=") + 6);
    httplib::Client client("127.0.0.1", std::stoi(port));
    nlohmann::json mainForm;
    ASSERT_TRUE(WaitFor([&] {
        auto reply = client.Get(("/api/state?token=" + token).c_str());
        if (!reply || reply->status != 200) {
            return false;
        }
        const nlohmann::json state = nlohmann::json::parse(reply->body);
        for (const auto& form : state["forms"]) {
            if (form.value("name", "") == "frmMain") {
                mainForm = form;
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(mainForm["caption"], "ZVR ZOZEZI MCM 2 Recorder");
    EXPECT_NE(mainForm.dump().find("\"Bob\""), std::string::npos);

    EXPECT_EQ(Run("second.out", false), 0);
    // The running window's address on a line of its own, also with ZVR_NO_BROWSER (nothing is opened).
    EXPECT_EQ(ReadText(root / "second.out"),
              "ZVR MCM2 recorder is already loaded, use that one!\n" + address + "\n");
    EXPECT_TRUE(Running());

    std::system(("kill -TERM " + pid).c_str());
    ASSERT_TRUE(WaitFor([&] { return !Running(); })) << "still running after SIGTERM";

    const std::string settings = ReadText(appDir / "ZVRMCM2R.INI");
    for (const char* key :
         {"Profile=", "Password=", "Tourney=", "MemberCheck=1", "TourneyCheck=0", "WinTop=1", "WinLeft=1",
          "AutoRecord=0", "ShowPostDlg=0", "StartTab=1", "RecDelCnt=25", "AutoRecDel=0"}) {
        EXPECT_NE(settings.find(key), std::string::npos) << key << " in\n" << settings;
    }
    const std::string log = ReadText(appDir / "ZVRMCM2R.LOG");
    const std::string closing = " - " + zvr::texts::shell::kClosing.Reveal() + "\r\n";
    ASSERT_GE(log.size(), closing.size());
    EXPECT_EQ(log.substr(log.size() - closing.size()), closing) << log;
}

// Started by the log-on entry (hidden), the program opens no page; the member finds the window through a
// second start, which prints the address on a line of its own and opens it.
TEST_F(ProgramTest, HiddenStartOpensNoPageAndASecondStartLeadsToTheWindow) {
    // In the member's default browser: the app window is tested with the page (e2e/window.test.mjs).
    WriteText(appDir / "ZVRMCM2R.INI", "[OPTIONS]\r\nAppWindow=0\r\n");
    const fs::path browser = FakeBrowser();
    const std::string address = StartFirst("--hidden", browser);
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    // Up and serving: it has long passed the point where it would have opened the page.
    const std::string port = address.substr(17, address.find('/', 17) - 17);
    const std::string token = address.substr(address.find("token=") + 6);
    httplib::Client client("127.0.0.1", std::stoi(port));
    ASSERT_TRUE(WaitFor([&] {
        auto reply = client.Get(("/api/state?token=" + token).c_str());
        return reply && reply->status == 200 && reply->body.find("\"frmMain\"") != std::string::npos;
    }));

    EXPECT_EQ(Run("second.out", false, "", browser), 0);
    EXPECT_EQ(ReadText(root / "second.out"),
              "ZVR MCM2 recorder is already loaded, use that one!\n" + address + "\n");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(root / "opened"); }));
    ASSERT_TRUE(WaitFor([&] { return ReadText(root / "opened").find('\n') != std::string::npos; }));
    EXPECT_EQ(ReadText(root / "opened"), "xdg-open " + address + "\n"); // the second start's, and no other

    std::system(("kill -TERM " + pid).c_str());
    ASSERT_TRUE(WaitFor([&] { return !Running(); }));
}

// The texts the program holds base64-encoded never appear in plain in its binary.
TEST_F(ProgramTest, BinaryHoldsSiteAddressesOnlyEncoded) {
    const std::string binary = ReadText(ZVR_PROGRAM_PATH);
    ASSERT_GT(binary.size(), 100000u);
    EXPECT_EQ(binary.find("zvrrecords.htm"), std::string::npos);
    EXPECT_EQ(binary.find("track-records"), std::string::npos);
    EXPECT_EQ(binary.find("Motocross Madness 2 found"), std::string::npos);
    EXPECT_NE(binary.find("enZycmVjb3Jkcy5odG0="), std::string::npos); // "zvrrecords.htm"
}

} // namespace
