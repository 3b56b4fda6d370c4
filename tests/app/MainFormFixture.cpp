#include "MainFormFixture.h"

#include "platform/DateTime.h"

#include <fstream>
#include <random>
#include <sstream>

namespace zvr::testing {

namespace fs = std::filesystem;

bool RecordingShell::Open(const std::string& address) {
    opened.push_back(address);
    return true;
}

bool RecordingShell::Launch(const std::string& programPath, bool) {
    launched.push_back(programPath);
    return true;
}

MainFormTest::MainFormTest()
    : clock(platform::EncodeDateTime(platform::DateParts{2024, 3, 15, 14, 30, 5, 0})) {
    std::random_device random;
    root = fs::temp_directory_path() / ("zvr-app-" + std::to_string(random()) + std::to_string(random()));
    prefix = root / "prefix";
    game = prefix / "drive_c" / "Games" / "MCM2";
    appDir = root / "app";
    fs::create_directories(game / "UI" / "PROFILE" / "Bob");
    fs::create_directories(game / "UI" / "PROFILE" / "alice");
    fs::create_directories(appDir);
    WriteText(game / "UI" / "PROFILE" / "notes.txt", "a plain file, not a profile");
    WriteText(game / "mcm2.exe", "MZ");
    selfFile = root / "zvrmcm2r";
    WriteText(selfFile, "123456789"); // CRC-32 CBF43926, 9 bytes
    WriteRegistry("C:\\Games\\MCM2");
    desktop.Screen.Width = 1024;
    desktop.Screen.Height = 768;
}

MainFormTest::~MainFormTest() {
    form.reset();
    std::error_code ignored;
    fs::permissions(appDir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
}

void MainFormTest::WriteRegistry(const std::string& gameDir) {
    std::string escaped;
    for (char c : gameDir) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    WriteText(prefix / "system.reg",
              "WINE REGISTRY Version 2\n"
              ";; All keys relative to \\\\Machine\n\n"
              "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
              "#time=1da0000000000000\n"
              "\"HardDriveRootPath\"=\"" +
                  escaped + "\"\n\n");
}

void MainFormTest::RemoveRegistry() {
    WriteText(prefix / "system.reg", "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
                                     "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n");
}

void MainFormTest::WriteSettings(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[OPTIONS]\r\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\r\n";
    }
    WriteText(appDir / "ZVRMCM2R.INI", text);
}

std::vector<std::pair<std::string, std::string>> MainFormTest::ReadSettings() const {
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream lines(ReadText(appDir / "ZVRMCM2R.INI"));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            keys.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        }
    }
    return keys;
}

std::string MainFormTest::ReadLog() const {
    return ReadText(appDir / "ZVRMCM2R.LOG");
}

std::string MainFormTest::ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void MainFormTest::WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TfrmMain& MainFormTest::Start() {
    form = std::make_unique<TfrmMain>(MainFormOptions{
        .AppDir = appDir.string(),
        .WinePrefix = prefix,
        .SiteBase = "http://league.test/",
        .FingerprintFile = selfFile.string(),
        .Clock = clock,
        .Shell = shell,
        .Desktop = desktop,
        .Locale = platform::LocaleInfo(),
    });
    return *form;
}

std::string MainFormTest::Line(const std::string& message) {
    return "3/15/2024 2:30:05 PM - " + message;
}

} // namespace zvr::testing
