#include "platform/TempFiles.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace fs = std::filesystem;
using namespace zvr::platform;
using zvr::test::TempDir;
using zvr::test::WinePrefix;

TEST(TempFiles, TempPathIsAFolderWithATrailingSeparator) {
    std::string path = GetTempPath();
    ASSERT_FALSE(path.empty());
#ifdef _WIN32
    EXPECT_EQ(path.back(), '\\');
#else
    EXPECT_EQ(path.back(), '/');
#endif
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(TempFiles, NamesAreFreshAndTheFilesEmpty) {
    TempDir dir;
    FileSystem files{PathMap(dir.Path() / "prefix")};
#ifdef _WIN32
    // Windows writes the number in upper-case hex, Wine in lower case; the folder ends in '\'.
    const std::regex form(".*\\\\ZVR[0-9A-F]{1,4}\\.tmp", std::regex::icase);
#else
    const std::regex form(".*/ZVR[0-9A-F]{1,4}\\.tmp");
#endif
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string path = GetTempFileName(files, dir.Path().string(), i % 2 ? "ZVR" : "ZVRLONGER");
        ASSERT_TRUE(std::regex_match(path, form)) << path;
        EXPECT_TRUE(seen.insert(path).second) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
#ifndef _WIN32
        // Request bodies carry the password: the file is the user's alone (on Windows the user's own
        // temporary folder sees to that).
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
#endif
    }
}

TEST(TempFiles, WindowsFoldersAndFailures) {
    WinePrefix prefix;
    FileSystem files{PathMap(prefix.Path())};
#ifdef _WIN32
    // The real C:\WINDOWS\TEMP is not the test's to make read-only: a folder of the test's own C:\Games.
    const std::string temp = "C:\\Games\\TEMP";
    fs::create_directories(prefix.DriveC() / "Games/TEMP");
#else
    const std::string temp = "C:\\WINDOWS\\TEMP";
    fs::create_directories(prefix.DriveC() / "windows/temp");
#endif
    std::string path = GetTempFileName(files, temp, "ZVR");
    ASSERT_EQ(path.rfind(temp + "\\ZVR", 0), 0u) << path;
    EXPECT_TRUE(fs::is_regular_file(files.HostPath(path)));

    EXPECT_EQ(GetTempFileName(files, "C:\\Missing", "ZVR"), "");
    if (zvr::test::ReadOnlyFoldersHold()) {
        files.SetReadOnly(temp);
        EXPECT_EQ(GetTempFileName(files, temp, "ZVR"), "");
    }
}
