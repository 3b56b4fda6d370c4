// Windows' read-only mark: on a file it refuses writes, on a folder nothing. Windows sets it on folders
// it shows customised (Documents, a folder with a desktop.ini), and a program kept there must still save
// its settings, log, databases and record pages.
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/TempFiles.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using zvr::platform::EFileError;
using zvr::platform::FileSystem;
using zvr::platform::IniFile;
using zvr::platform::PathMap;

TEST(ReadOnlyMark, OnAFolderStopsNoWriteInsideItOnAFileItStillDoes) {
    zvr::test::WinePrefix prefix;
    const FileSystem files{PathMap(prefix.Path())};
    const std::string folder = "C:\\Games\\Marked";
    ASSERT_TRUE(files.CreateDirectory(folder));
    ASSERT_TRUE(files.SetReadOnly(folder));
    EXPECT_FALSE(files.IsReadOnly(folder));

    EXPECT_NO_THROW(files.WriteFileAtomic(folder + "\\NATIONAL.DAT", "records"));
    EXPECT_EQ(zvr::test::ReadText("C:/Games/Marked/NATIONAL.DAT"), "records");
    IniFile ini(files, folder + "\\ZVRMCM2R.INI");
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Profile", "Speedy"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", ""), "Speedy");
    const std::string temporary = zvr::platform::GetTempFileName(files, folder, "ZVR");
    EXPECT_EQ(temporary.rfind(folder + "\\ZVR", 0), 0u) << temporary;
    EXPECT_TRUE(files.CreateDirectory(folder + "\\ZVRBACK"));
    EXPECT_TRUE(files.MoveFile(folder + "\\NATIONAL.DAT", folder + "\\ZVRBACK\\NATIONAL.DAT"));

    // The mark on a file is a refusal, in a marked folder or not.
    const std::string file = folder + "\\ZVRBACK\\NATIONAL.DAT";
    ASSERT_TRUE(files.SetReadOnly(file));
    EXPECT_TRUE(files.IsReadOnly(file));
    EXPECT_THROW(files.WriteFileAtomic(file, "other"), EFileError);
    EXPECT_FALSE(files.DeleteFile(file));
    EXPECT_EQ(zvr::test::ReadText("C:/Games/Marked/ZVRBACK/NATIONAL.DAT"), "records");
    ASSERT_TRUE(files.SetReadOnly(folder + "\\ZVRMCM2R.INI"));
    EXPECT_FALSE(ini.WritePrivateProfileString("OPTIONS", "Profile", "Bob"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", ""), "Speedy");
}

// What the system itself refuses (here a folder that is not there) is still reported.
TEST(ReadOnlyMark, TheSystemsOwnRefusalIsStillReported) {
    const FileSystem files{PathMap({})};
    EXPECT_THROW(files.WriteFileAtomic("C:\\Missing\\Folder\\NATIONAL.DAT", "records"), EFileError);
    EXPECT_EQ(zvr::platform::GetTempFileName(files, "C:\\Missing\\Folder", "ZVR"), "");
}

} // namespace
