// Where the program keeps its files: beside a copy the user put in a folder of their own, in the user's
// data folder for a copy the system installed, the settings of an older copy beside it taken over once.
#include "platform/DataFolder.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using zvr::platform::ProgramDataFolder;
using zvr::test::ReadText;
using zvr::test::TempDir;
using zvr::test::WriteText;

namespace {

// Sets an environment variable for the test's length.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(DataFolder, OwnFolderKeepsTheFilesBesideTheProgram) {
    TempDir home;
    ScopedEnv data("XDG_DATA_HOME", (home.Path() / "data").string());
    for (const fs::path& folder :
         {home.Path() / "zvr", fs::path("/opt/zvrmcm2r"), fs::path("/usrlocal/bin")}) {
        EXPECT_EQ(ProgramDataFolder(folder), folder);
    }
    EXPECT_FALSE(fs::exists(home.Path() / "data"));
}

TEST(DataFolder, SystemInstallUsesTheUsersDataFolderMadeOnFirstStart) {
    TempDir home;
    {
        ScopedEnv data("XDG_DATA_HOME", (home.Path() / "data").string());
        EXPECT_EQ(ProgramDataFolder("/usr/bin"), home.Path() / "data" / "zvrmcm2r");
        EXPECT_TRUE(fs::is_directory(home.Path() / "data" / "zvrmcm2r"));
    }
    // Without XDG_DATA_HOME: ~/.local/share.
    ScopedEnv noData("XDG_DATA_HOME", "");
    ScopedEnv homeDir("HOME", home.Path().string());
    EXPECT_EQ(ProgramDataFolder("/usr/lib/zvrmcm2r"), home.Path() / ".local" / "share" / "zvrmcm2r");
}

TEST(DataFolder, OlderSettingsBesideTheProgramAreTakenOverOnce) {
    TempDir root;
    const fs::path program = root.Path() / "program";
    WriteText(program / "ZVRMCM2R.INI", "[OPTIONS]\r\nProfile=Speedy\r\n");
    const fs::path folder = ProgramDataFolder(program, root.Path() / "data");
    ASSERT_EQ(folder, root.Path() / "data" / "zvrmcm2r");
    EXPECT_EQ(ReadText(folder / "ZVRMCM2R.INI"), "[OPTIONS]\r\nProfile=Speedy\r\n");

    // Settings changed since are the user's: the older file does not come back over them.
    WriteText(folder / "ZVRMCM2R.INI", "[OPTIONS]\r\nProfile=Bob\r\n");
    EXPECT_EQ(ProgramDataFolder(program, root.Path() / "data"), folder);
    EXPECT_EQ(ReadText(folder / "ZVRMCM2R.INI"), "[OPTIONS]\r\nProfile=Bob\r\n");
}

TEST(DataFolder, NoDataFolderFallsBackToTheProgramsFolder) {
    TempDir root;
    WriteText(root.Path() / "file", "x");
    // A data home that is a file cannot hold the folder.
    EXPECT_EQ(ProgramDataFolder(root.Path() / "program", root.Path() / "file"), root.Path() / "program");
    EXPECT_EQ(ProgramDataFolder(root.Path() / "program", fs::path()), root.Path() / "program");
}
