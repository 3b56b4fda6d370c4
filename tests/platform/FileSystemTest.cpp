/*
 * Exercises FileSystem, which takes Windows-style paths such as C:\... in any letter case and
 * reaches host files through a PathMap over a Wine-style prefix. Each test writes host files under
 * the prefix's drive_c and then names them with backslashes, so both views of the same file can be
 * compared. The tests cover wildcard listing and its sort order, existence checks, file ages as
 * OLE dates, the read-only attribute, moves that never replace, failure reasons as
 * std::error_code, EFileError exceptions, atomic writes with their staging files, and second names
 * for one content.
 */
#include "platform/FileSystem.h"
#include "platform/FileError.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using namespace zvr::platform;
using zvr::test::ReadText;
using zvr::test::TempDir;
using zvr::test::WinePrefix;
using zvr::test::WriteText;

namespace {

// Each test gets a fresh prefix; national and nationalPath name the same folder from the host side
// and from the Windows side.
class FileSystemTest : public ::testing::Test {
  protected:
    WinePrefix prefix;
    FileSystem files{PathMap(prefix.Path())};
    fs::path national = prefix.DriveC() / "Games/MCM2/TERAFORM/NATIONAL";
    const std::string nationalPath = "C:\\Games\\MCM2\\TERAFORM\\NATIONAL";
};

// 2024-03-10 as an OLE date.
constexpr double kMarch10 = 45361.0;

// Turns a clock time on that day into an OLE date, whose fraction is the part of the day elapsed:
// At(12, 0, 0) is 45361 + 43200 / 86400 = 45361.5.
double At(int h, int m, int s) {
    return kMarch10 + (h * 3600 + m * 60 + s) / 86400.0;
}

} // namespace

TEST_F(FileSystemTest, ListsMatchingFilesSortedAndNeverFolders) {
    // Under *.hs? only an hs extension followed by at most one character matches, so d.hs12 and
    // e.hs3.bak are there to be left out.
    for (const char* name : {"TRACK.ENV", "b.env", "a.hs1", "A.hs2", "c.hs", "d.hs12", "e.hs3.bak"}) {
        WriteText(national / name, "x");
    }
    // These folders match the patterns by name, and ListFiles must still skip them.
    fs::create_directories(national / "x.hs1");
    fs::create_directories(national / "folder.env");

    // The sort ignores case: a.hs1 comes before A.hs2, which comes before c.hs.
    EXPECT_EQ(files.ListFiles(nationalPath + "\\*.hs?"),
              (std::vector<std::string>{"a.hs1", "A.hs2", "c.hs"}));
    // The folder path and the pattern both match in any letter case, and b.env sorts before
    // TRACK.ENV.
    EXPECT_EQ(files.ListFiles("c:\\games\\mcm2\\teraform\\national\\*.ENV"),
              (std::vector<std::string>{"b.env", "TRACK.ENV"}));
    EXPECT_TRUE(files.ListFiles(nationalPath + "\\*.prf").empty());
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(files.ListFiles("C:\\Games\\MCM2\\TERAFORM\\SX\\*.hs?").empty());

    // ListEntries keeps folders: the seven files plus the two folders give nine entries.
    auto entries = files.ListEntries(nationalPath + "\\*.*");
    EXPECT_EQ(entries.size(), 9u);
    EXPECT_NE(std::find(entries.begin(), entries.end(), "x.hs1"), entries.end());
}

TEST_F(FileSystemTest, RecordPagesListInWordSortOrder) {
    TempDir app;
    // stem.txt and other.htm must stay out; the other three test the order.
    for (const char* name : {"stem-46002.25.htm", "stem.htm", "stem-46001.5.htm", "stem.txt", "other.htm"}) {
        WriteText(app.Path() / name, "<html>");
    }
    // In word sort order stem.htm comes before the hyphenated names, even though '-' is below '.'
    // by byte value; the two hyphenated names then follow by their digits.
    EXPECT_EQ(files.ListFiles(app.Path().string() + "\\stem*.htm*"),
              (std::vector<std::string>{"stem.htm", "stem-46001.5.htm", "stem-46002.25.htm"}));
}

TEST_F(FileSystemTest, ExistenceTellsFilesFromFolders) {
    WriteText(national / "TRACK.ENV", "x");
    EXPECT_TRUE(files.FileExists(nationalPath + "\\track.env"));
    // A folder does not count as a file, and a file does not count as a folder.
    EXPECT_FALSE(files.FileExists(nationalPath));
    EXPECT_TRUE(files.DirectoryExists("c:\\games\\mcm2"));
    EXPECT_FALSE(files.DirectoryExists(nationalPath + "\\track.env"));
    EXPECT_FALSE(files.FileExists(nationalPath + "\\missing.env"));
}

TEST_F(FileSystemTest, LastWriteTimeIsLocalAtTwoSecondResolution) {
    WriteText(national / "TRACK.ENV", "x");
    const std::string track = nationalPath + "\\TRACK.ENV";

    // 45361.5 is noon, and the host must read that moment as noon in local time; localtime breaks
    // the stored time into the fields checked below.
    ASSERT_TRUE(files.SetFileAge(track, At(12, 0, 0)));
    // The host sees noon local time on that day.
    auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(national / "TRACK.ENV"));
    std::time_t t = std::chrono::system_clock::to_time_t(sys);
    std::tm local = *std::localtime(&t);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 10);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 0);

    // Ages come back at two-second resolution, with an odd second dropped to the even one below
    // it: 12:34:57 reads as 12:34:56, 12:34:58 stays as it is, and 23:59:59 reads as 23:59:58
    // without rolling into the next day.
    struct Case {
        double written, read;
    } cases[] = {
        {At(12, 34, 57), At(12, 34, 56)},
        {At(12, 34, 58), At(12, 34, 58)},
        {At(23, 59, 59), At(23, 59, 58)},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(files.SetFileAge(track, c.written));
        auto age = files.FileAge(track);
        ASSERT_TRUE(age.has_value());
        EXPECT_NEAR(*age, c.read, 1e-9);
        // A reader opened on the file reports the same rounded time.
        EXPECT_NEAR(files.OpenRead(track).LastWriteTime(), c.read, 1e-9);
    }
    // A missing file gives no value rather than a zero age.
    EXPECT_FALSE(files.FileAge(nationalPath + "\\missing.env").has_value());
}

TEST_F(FileSystemTest, ReadOnlyFilesAreNotDeletedUntilMadeArchiveOnly) {
    WriteText(national / "a.hs1", "x");
    const std::string file = nationalPath + "\\A.HS1";
    // The path differs from the host name only in letter case.
    ASSERT_TRUE(files.SetReadOnly(file));
    EXPECT_TRUE(files.IsReadOnly(file));
    // Deleting a read-only file is refused, and the file stays on disk.
    EXPECT_FALSE(files.DeleteFile(file));
    EXPECT_TRUE(fs::exists(national / "a.hs1"));

    // Clearing the read-only flag makes the file deletable again.
    EXPECT_TRUE(files.SetArchiveOnly(file));
    EXPECT_FALSE(files.IsReadOnly(file));
    EXPECT_TRUE(files.DeleteFile(file));
    EXPECT_FALSE(fs::exists(national / "a.hs1"));

    EXPECT_FALSE(files.DeleteFile(file));         // gone
    EXPECT_FALSE(files.DeleteFile(nationalPath)); // a folder
    // Once the file is gone, its attribute can no longer be set either.
    EXPECT_FALSE(files.SetArchiveOnly(file));
}

TEST_F(FileSystemTest, MoveNeverReplacesButMayChangeCase) {
    WriteText(national / "track.env", "track");
    WriteText(national / "other.env", "other");
    ASSERT_TRUE(files.CreateDirectory(nationalPath + "\\ZVRBACK"));
    // Creating a folder fails when it already exists under another case or when its parent is
    // missing.
    EXPECT_FALSE(files.CreateDirectory(nationalPath + "\\zvrback"));
    EXPECT_FALSE(files.CreateDirectory(nationalPath + "\\No\\Such"));

    // The source is named in upper case although the host file is in lower case.
    EXPECT_TRUE(files.MoveFile(nationalPath + "\\TRACK.ENV", nationalPath + "\\ZVRBACK\\track.env"));
    EXPECT_EQ(ReadText(national / "ZVRBACK/track.env"), "track");
    EXPECT_FALSE(fs::exists(national / "track.env"));

    WriteText(national / "track.env", "newer");
    // The destination already exists under another case, so the move is refused and both files
    // keep their content.
    EXPECT_FALSE(files.MoveFile(nationalPath + "\\track.env", nationalPath + "\\zvrback\\TRACK.ENV"));
    EXPECT_EQ(ReadText(national / "ZVRBACK/track.env"), "track");
    EXPECT_EQ(ReadText(national / "track.env"), "newer");
    EXPECT_FALSE(files.MoveFile(nationalPath + "\\missing.env", nationalPath + "\\x.env"));
    EXPECT_FALSE(files.MoveFile(nationalPath + "\\other.env", nationalPath + "\\No\\x.env"));

    // A move onto the same name in other letters renames the file instead of counting as a
    // collision, and the listing then shows only the new spelling.
    EXPECT_TRUE(files.MoveFile(nationalPath + "\\other.env", nationalPath + "\\OTHER.ENV"));
    EXPECT_EQ(files.ListFiles(nationalPath + "\\o*.*"), (std::vector<std::string>{"OTHER.ENV"}));
}

// A move or delete that fails says why; one that succeeds clears what an earlier failure left. On Windows the
// reasons are the system's own codes, so there only their presence and wording are checked.
TEST_F(FileSystemTest, FailedMovesAndDeletesSayWhy) {
    WriteText(national / "track.env", "track");
    WriteText(national / "other.env", "other");
    WriteText(national / "locked.env", "locked");
    ASSERT_TRUE(files.SetReadOnly(nationalPath + "\\locked.env"));
    struct Case {
        const char* what;
        // Each case reports through the error_code it is given, so the same checks run for every
        // kind of failure.
        std::function<bool(std::error_code&)> run;
        std::errc expected;
    };
    const std::string n = nationalPath + "\\";
    std::vector<Case> cases{
        {"delete a missing file", [&](std::error_code& e) { return files.DeleteFile(n + "missing.env", e); },
         std::errc::no_such_file_or_directory},
        {"delete a folder", [&](std::error_code& e) { return files.DeleteFile(nationalPath, e); },
         std::errc::is_a_directory},
        {"delete a read-only file", [&](std::error_code& e) { return files.DeleteFile(n + "locked.env", e); },
         std::errc::permission_denied},
        {"move a missing file",
         [&](std::error_code& e) { return files.MoveFile(n + "missing.env", n + "x.env", e); },
         std::errc::no_such_file_or_directory},
        {"move onto another file",
         [&](std::error_code& e) { return files.MoveFile(n + "track.env", n + "other.env", e); },
         std::errc::file_exists},
        {"move into a missing folder",
         [&](std::error_code& e) { return files.MoveFile(n + "track.env", n + "No\\x.env", e); },
         std::errc::no_such_file_or_directory},
    };
    // These cases run only when the helper reports that folder permissions are enforced. SHUT
    // keeps read and enter rights but loses write, so no entry can be added to it, moved out of it
    // or deleted from it.
    if (zvr::test::ReadOnlyFoldersHold()) {
        fs::create_directories(national / "SHUT");
        WriteText(national / "SHUT" / "kept.env", "kept");
        fs::permissions(national / "SHUT", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back(
            {"move into a read-only folder",
             [&](std::error_code& e) { return files.MoveFile(n + "track.env", n + "SHUT\\t.env", e); },
             std::errc::permission_denied});
        cases.push_back(
            {"move out of a read-only folder",
             [&](std::error_code& e) { return files.MoveFile(n + "SHUT\\kept.env", n + "k.env", e); },
             std::errc::permission_denied});
        cases.push_back({"delete in a read-only folder",
                         [&](std::error_code& e) { return files.DeleteFile(n + "SHUT\\kept.env", e); },
                         std::errc::permission_denied});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code reason;
        EXPECT_FALSE(c.run(reason));
        // A failure must set a reason, and that reason must have non-empty text.
        ASSERT_TRUE(reason);
        EXPECT_FALSE(ReasonText(reason).empty());
#ifndef _WIN32
        // Off Windows the reason must equal the portable code, and its message is printed when it
        // does not.
        EXPECT_EQ(reason, std::make_error_code(c.expected)) << reason.message();
#endif
    }
    // Write access is given back before checking that the file inside survived.
    if (zvr::test::ReadOnlyFoldersHold()) {
        fs::permissions(national / "SHUT", fs::perms::owner_all);
        EXPECT_EQ(ReadText(national / "SHUT" / "kept.env"), "kept");
    }
    // None of the failing moves touched track.env.
    EXPECT_EQ(ReadText(national / "track.env"), "track");

    // The code is seeded with an error so the test shows that success clears it rather than
    // leaving it as it was.
    std::error_code reason = std::make_error_code(std::errc::file_exists);
    EXPECT_TRUE(files.MoveFile(n + "track.env", n + "moved.env", reason));
    EXPECT_FALSE(reason);
    reason = std::make_error_code(std::errc::file_exists);
    EXPECT_TRUE(files.DeleteFile(n + "moved.env", reason));
    EXPECT_FALSE(reason);
}

// The reason reads after a colon: lower case first, no final stop.
TEST(ReasonTextTest, ReadsAfterAColon) {
#ifdef _WIN32
    // ERROR_ACCESS_DENIED: Windows words it "Access is denied.", Wine "Access denied."
    const std::string denied = ReasonText(std::error_code(5, std::system_category()));
    EXPECT_TRUE(denied == "access is denied" || denied == "access denied") << denied;
#else
    EXPECT_EQ(ReasonText(std::make_error_code(std::errc::permission_denied)), "permission denied");
    EXPECT_EQ(ReasonText(std::make_error_code(std::errc::no_such_file_or_directory)),
              "no such file or directory");
#endif
}

TEST_F(FileSystemTest, SizeAndReadsRaiseFileErrorsNamingTheFile) {
    WriteText(national / "TRACK.ENV", std::string(1000, 'x') + "tail");
    const std::string track = nationalPath + "\\track.env";
    // 1000 filler bytes plus the four of "tail" make 1004.
    EXPECT_EQ(files.FileSize(track), 1004);

    FileReader reader = files.OpenRead(track);
    // From offset 998 only 6 bytes remain, so the request for 100 comes back short; a read at the
    // end gives an empty string.
    reader.Seek(998);
    EXPECT_EQ(reader.Read(100), "xxtail"); // short at the end
    EXPECT_EQ(reader.Read(10), "");

    // A missing file and a folder must both raise EFileError, with a message that contains the
    // path exactly as the caller wrote it.
    for (const std::string& bad : {nationalPath + "\\missing.env", nationalPath}) {
        try {
            files.FileSize(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
        EXPECT_THROW(files.ReadFile(bad), EFileError);
    }
}

TEST_F(FileSystemTest, AtomicWriteReplacesWholeOrNotAtAll) {
    const std::string file = "C:\\Games\\NATIONAL.DAT";
    fs::create_directories(prefix.DriveC() / "Games");
    // The content holds a NUL byte, so all 3 bytes must arrive, not just those before the zero.
    files.WriteFileAtomic(file, std::string("a\0b", 3));
    EXPECT_EQ(files.ReadFile(file), std::string("a\0b", 3));

    // Unusual permission bits are set here so the next replacement can be checked for keeping
    // them.
    fs::permissions(prefix.DriveC() / "Games/NATIONAL.DAT",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // A different spelling of the same path still replaces that same file.
    files.WriteFileAtomic("c:\\games\\national.dat", "second");
    EXPECT_EQ(ReadText(prefix.DriveC() / "Games/NATIONAL.DAT"), "second");
#ifndef _WIN32
    // Windows files have no permission bits to keep, only the read-only attribute (below).
    EXPECT_EQ(fs::status(prefix.DriveC() / "Games/NATIONAL.DAT").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif

    // With the file read-only, replacing it throws EFileError and leaves the earlier content
    // whole.
    files.SetReadOnly(file);
    EXPECT_THROW(files.WriteFileAtomic(file, "third"), EFileError);
    EXPECT_EQ(files.ReadFile(file), "second");

    // A missing folder makes the write throw rather than being created.
    EXPECT_THROW(files.WriteFileAtomic("C:\\Missing\\x.dat", "x"), EFileError);
    // Without write permission on Games no staging file can be made, so the write throws and no
    // target file appears.
    if (zvr::test::ReadOnlyFoldersHold()) {
        fs::permissions(prefix.DriveC() / "Games",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        EXPECT_THROW(files.WriteFileAtomic("C:\\Games\\SX.DAT", "x"), EFileError);
        EXPECT_FALSE(fs::exists(prefix.DriveC() / "Games/SX.DAT"));
    }

    // Nothing is left behind beside the file.
    std::size_t entries = 0;
    // A single entry, NATIONAL.DAT, shows that none of the failures above left a staging file
    // behind.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(prefix.DriveC() / "Games")) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

TEST_F(FileSystemTest, StagingLeftByABrokenWriteIsRemovedAndNothingElse) {
    const std::string page = nationalPath + "\\zvrrecords.htm";
    WriteText(national / "zvrrecords.htm", "page");
    // Both names have the staging form: a dot, the file's name, .zvr, then eight hex digits in
    // either case.
    for (const char* name : {".zvrrecords.htm.zvr0123abcd", ".zvrrecords.htm.zvrDEADBEEF"}) {
        WriteText(national / name, "half");
    }
    // Not ours: another file's staging, a name of another length, a folder of the staging form.
    for (const char* name :
         {".other.htm.zvr0123abcd", ".zvrrecords.htm.zvr0123", "zvrrecords.htm.zvr0123abcd"}) {
        WriteText(national / name, "keep");
    }
    // A folder with the staging form must be kept as well.
    fs::create_directories(national / ".zvrrecords.htm.zvr99999999");

    // Only the two matching files are removed, so a second call finds nothing to remove.
    EXPECT_EQ(files.RemoveStaleStaging(page), 2u);
    EXPECT_EQ(files.RemoveStaleStaging(page), 0u);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(national)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".other.htm.zvr0123abcd", ".zvrrecords.htm.zvr0123",
                                              ".zvrrecords.htm.zvr99999999", "zvrrecords.htm",
                                              "zvrrecords.htm.zvr0123abcd"}));
}

TEST_F(FileSystemTest, LinkGivesASecondNameWithTheSameContent) {
    WriteText(national / "zvrrecords.htm", "newest page");
    // The second name is a dated page name in the same folder.
    EXPECT_TRUE(files.LinkFile(nationalPath + "\\zvrrecords.htm", nationalPath + "\\zvrrecords-45366.5.htm"));
    EXPECT_EQ(ReadText(national / "zvrrecords-45366.5.htm"), "newest page");
    // The first name can go; the second keeps the content.
    EXPECT_TRUE(files.DeleteFile(nationalPath + "\\zvrrecords.htm"));
    EXPECT_EQ(ReadText(national / "zvrrecords-45366.5.htm"), "newest page");
    // A missing source fails and creates no second name.
    EXPECT_FALSE(files.LinkFile(nationalPath + "\\missing.htm", nationalPath + "\\other.htm"));
    EXPECT_FALSE(fs::exists(national / "other.htm"));
}

TEST_F(FileSystemTest, WorkBeforeTheRenameSeesTheOldFileAndAThrowKeepsIt) {
    const std::string file = nationalPath + "\\zvrrecords.htm";
    WriteText(national / "zvrrecords.htm", "old");
    std::string seen;
    // The callback runs once the new content is staged but before the rename, so it still reads
    // the old file.
    files.WriteFileAtomic(file, "new", [&] { seen = ReadText(national / "zvrrecords.htm"); });
    EXPECT_EQ(seen, "old");
    EXPECT_EQ(ReadText(national / "zvrrecords.htm"), "new");

    // A throw from the callback comes out of WriteFileAtomic and the old content stays; the entry
    // count below shows the staging file was removed too.
    EXPECT_THROW(files.WriteFileAtomic(file, "never", [] { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(ReadText(national / "zvrrecords.htm"), "new");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(national)) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}
