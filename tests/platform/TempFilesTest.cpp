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
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(fs::is_directory(path));
}

TEST(TempFiles, NamesAreFreshAndTheFilesEmpty) {
    TempDir dir;
    FileSystem files{PathMap(dir.Path() / "prefix")};
    const std::regex form(".*/ZVR[0-9A-F]{1,4}\\.tmp");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string path = GetTempFileName(files, dir.Path().string(), i % 2 ? "ZVR" : "ZVRLONGER");
        ASSERT_TRUE(std::regex_match(path, form)) << path;
        EXPECT_TRUE(seen.insert(path).second) << path;
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        // Request bodies carry the password: the file is the user's alone.
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST(TempFiles, WindowsFoldersAndFailures) {
    WinePrefix prefix;
    FileSystem files{PathMap(prefix.Path())};
    fs::create_directories(prefix.DriveC() / "windows/temp");
    std::string path = GetTempFileName(files, "C:\\WINDOWS\\TEMP", "ZVR");
    ASSERT_EQ(path.rfind("C:\\WINDOWS\\TEMP\\ZVR", 0), 0u) << path;
    EXPECT_TRUE(fs::is_regular_file(files.HostPath(path)));

    EXPECT_EQ(GetTempFileName(files, "C:\\Missing", "ZVR"), "");
    files.SetReadOnly("C:\\WINDOWS\\TEMP");
    EXPECT_EQ(GetTempFileName(files, "C:\\WINDOWS\\TEMP", "ZVR"), "");
}
