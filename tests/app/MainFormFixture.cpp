/*
 * Builds the main window's test world: the game's profile folders and executable inside the
 * prefix, a small file standing for the program in the fingerprint, and a desktop size. It also
 * provides helpers that write and read the settings file and the log in the program's folder.
 * Start() builds the window from Options(), which gathers the folders, the site base, the fake
 * clock, a shell and the desktop. Line() gives the log prefix the fake clock's time produces.
 */
#include "MainFormFixture.h"

#include <sstream>

namespace zvr::test {

namespace fs = std::filesystem;

MainFormTest::MainFormTest()
    : root(world.Path()), prefix(world.Prefix()), game(world.Game()), appDir(world.AppDir()) {
    // The plain file beside the two profile folders checks that only folders count as profiles.
    fs::create_directories(game / "UI" / "PROFILE" / "Bob");
    fs::create_directories(game / "UI" / "PROFILE" / "alice");
    WriteText(game / "UI" / "PROFILE" / "notes.txt", "a plain file, not a profile");
    WriteText(game / "mcm2.exe", "MZ");
    selfFile = root / "zvrmcm2r";
    WriteText(selfFile, "123456789"); // CRC-32 CBF43926, 9 bytes
    desktop.Screen.Width = 1024;
    desktop.Screen.Height = 768;
}

MainFormTest::~MainFormTest() {
    // The window goes first, before the desktop, loop, shell and clock it was given.
    form.reset();
}

void MainFormTest::WriteRegistry(const std::string& gameDir) {
    world.WriteRegistry(gameDir);
}

void MainFormTest::RemoveRegistry() {
    world.RemoveRegistry();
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
    // Carriage returns are stripped, and lines without '=' are skipped, such as the section
    // header. Splitting at the first '=' keeps any later '=' in the value.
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

TMainFormOptions MainFormTest::Options() {
    return Options(shell);
}

TMainFormOptions MainFormTest::Options(platform::Shell& withShell) {
    return TMainFormOptions{
        .AppDir = appDir.string(),
        .WinePrefix = prefix,
        .SiteBase = "http://league.test/",
        .FingerprintFile = selfFile.string(),
        .Clock = clock,
        .Shell = withShell,
        .Desktop = desktop,
        .Locale = platform::LocaleInfo(),
        .LogOn = logOn,
    };
}

TfrmMain& MainFormTest::Start() {
    form = std::make_unique<TfrmMain>(Options());
    return *form;
}

std::string MainFormTest::Line(const std::string& message) {
    return "3/15/2024 2:30:05 PM - " + message;
}

} // namespace zvr::test
