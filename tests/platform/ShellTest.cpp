/*
 * Tests HostShell, which is built from a FileSystem for a Wine prefix and a folder of helper
 * programs. Open hands an address to the xdg-open in that folder without waiting for it. Launch
 * starts a program named by a Windows path, through wine when the folder has one and directly
 * otherwise. Small shell scripts written into that folder record what they were given into files
 * the tests read back, and ZombieChildren checks that every child ended was also waited for.
 */
#include "platform/Shell.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace zvr::platform;
using zvr::test::ReadText;
using zvr::test::WaitFor;
using zvr::test::WinePrefix;
using zvr::test::WriteText;

namespace {

// Adds all owner permission bits, execute among them, to what the file already had, so the script
// can be run by name.
void WriteScript(const fs::path& path, const std::string& body) {
    WriteText(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// Our children that have ended but were never waited for.
int ZombieChildren() {
    std::ifstream self("/proc/self/stat");
    long me = 0;
    self >> me;
    int zombies = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // Reads only after the last ')', because the command name in parentheses may itself hold
        // spaces or brackets; the state letter and then the parent id follow it.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        zombies += parent == me && state == 'Z';
    }
    return zombies;
}

class ShellTest : public ::testing::Test {
  protected:
    WinePrefix prefix;
    FileSystem files{PathMap(prefix.Path())};
    fs::path bin = prefix.Path() / "bin";
    fs::path out = prefix.Path() / "out";
    void SetUp() override { fs::create_directories(out); }
};

} // namespace

TEST_F(ShellTest, OpenHandsTheAddressToXdgOpenAndDoesNotWait) {
    // Records its argument, then runs until released (or its folder goes).
    const std::string args = (out / "args").string();
    const std::string release = (out / "release").string();
    // The argument goes to a .part file and is renamed into place, so once "args" exists it holds
    // the whole text. The loop also stops when the out folder is gone, so the script does not
    // outlive the prefix.
    WriteScript(bin / "xdg-open", "printf '%s' \"$1\" > '" + args + ".part'\nmv '" + args + ".part' '" +
                                      args + "'\nwhile [ ! -e '" + release + "' ] && [ -d '" + out.string() +
                                      "' ]; do sleep 0.05; done\ntouch '" + (out / "done").string() + "'\n");
    HostShell shell(files, bin.string());
    // The address holds quotes and a command substitution. It must reach the opener as one literal
    // argument, and nothing may run the substitution, which would create the file checked for
    // below.
    const std::string address = "http://127.0.0.1:8077/recs.php?TRACKTYPE=NATIONAL&x='$(touch pwned)' \"y\"";

    ASSERT_TRUE(shell.Open(address));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(out / "args"); }));
    EXPECT_EQ(ReadText(out / "args"), address);
    EXPECT_FALSE(fs::exists(out / "release")); // the opener is still running: we did not wait for it
    WriteText(out / "release", "");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(out / "done"); }));
    // Once released, the opener ends, and HostShell must have waited for it, leaving no zombie
    // child.
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
    EXPECT_FALSE(fs::exists("pwned"));

    // A folder with no xdg-open in it makes Open fail.
    EXPECT_FALSE(HostShell(files, (prefix.Path() / "empty").string()).Open(address));
}

TEST_F(ShellTest, ExeProgramsRunThroughWineInOurPrefix) {
    WriteScript(bin / "wine", "{ printf '%s\\n' \"$@\"; echo \"$WINEPREFIX\"; pwd; } > '" +
                                  (out / "wine.part").string() + "'\nmv '" + (out / "wine.part").string() +
                                  "' '" + (out / "wine").string() + "'\n");
    WriteText(prefix.DriveC() / "Games/MCM2/mcm2-zvr.exe", "MZ");
    HostShell shell(files, bin.string());

    // The path is given in upper case while the folders on disk are "Games/MCM2"; the expected
    // host path keeps the disk's case.
    ASSERT_TRUE(shell.Launch("C:\\GAMES\\MCM2\\mcm2-zvr.exe", true));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(out / "wine"); }));
    const fs::path host = prefix.Path() / "dosdevices/c:/Games/MCM2/mcm2-zvr.exe";
    // Expected: the host path under dosdevices as wine's only argument, WINEPREFIX set to this
    // prefix, and the exe's own folder as the working folder.
    EXPECT_EQ(ReadText(out / "wine"), host.string() + "\n" + prefix.Path().string() + "\n" +
                                          fs::canonical(host.parent_path()).string() + "\n");
    EXPECT_FALSE(shell.Launch("C:\\GAMES\\MCM2\\missing.exe", true));
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
}

TEST_F(ShellTest, WithoutWineOnlyExecutablesStart) {
    HostShell shell(files, (prefix.Path() / "empty").string());
    WriteScript(prefix.DriveC() / "Games/MCM2/mcm2-zvr.exe", "touch '" + (out / "ran").string() + "'\n");
    WriteText(prefix.DriveC() / "Games/MCM2/readme.exe", "MZ");

    // With no wine in the folder, a file with execute permission starts on its own and is found
    // despite the different case; a non-executable .exe and a folder are refused.
    EXPECT_TRUE(shell.Launch("C:\\Games\\MCM2\\MCM2-ZVR.EXE", true));
    EXPECT_TRUE(WaitFor([&] { return fs::exists(out / "ran"); }));
    EXPECT_FALSE(shell.Launch("C:\\Games\\MCM2\\readme.exe", true));
    EXPECT_FALSE(shell.Launch("C:\\Games\\MCM2", true));
}
