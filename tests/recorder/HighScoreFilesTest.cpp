/*
 * Tests THighScoreFiles against a temporary game prefix. The tests cover which high-score files it
 * finds and deletes, what its snapshot keeps, and which of a player's rows it reports as a new
 * record. Files are written on the host side through the prefix, while the class is handed
 * program-side paths built by Path. The snapshot tests depend on call order: DeleteRecFiles, then
 * LoadRecSnapshot, then GetNewRecord, which compares a rewritten file against the rows that were
 * loaded.
 */
#include "recorder/HighScoreFiles.h"
#include "platform/FileSystem.h"
#include "support/GamePrefix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace zvr {
namespace {

using test::HighScoreBytes;

// Members are built in declaration order: the prefix first, then the file system mapped onto it,
// then the class reading through that file system. Reordering them would hand a member one that is
// not yet built.
class HighScoreFilesTest : public ::testing::Test {
  protected:
    test::GamePrefix prefix;
    platform::FileSystem fs{platform::PathMap(prefix.Prefix())};
    THighScoreFiles files{fs, test::GamePrefix::GameDir()};

    // Turns a path written with / into the program's form. For example,
    // TERAFORM/NATIONAL/TRACK.hs1 becomes C:\Games\MCM2\TERAFORM\NATIONAL\TRACK.hs1.
    static std::string Path(const std::string& relative) {
        std::string path = test::GamePrefix::GameDir() + "\\" + relative;
        for (auto& c : path) {
            if (c == '/') {
                c = '\\';
            }
        }
        return path;
    }
    void WriteTable(const std::string& relative, const std::vector<TRecEntry>& rows, std::size_t size = 208) {
        prefix.Write(relative, HighScoreBytes(rows, size));
    }
};

TEST_F(HighScoreFilesTest, FindsOnlyTheFirstFolderHoldingFilesInNameOrder) {
    EXPECT_TRUE(files.FindNewRecFiles().empty());

    // The game's folders as they lie on disk, in whatever case.
    WriteTable("Teraform/national/TRACK.hs2", {});
    WriteTable("Teraform/national/TRACK.hs1", {});
    WriteTable("Teraform/national/TRACK.ENV", {});
    // A directory with a high-score extension must not be listed, and neither must the .ENV file.
    std::filesystem::create_directories(prefix.Game("Teraform/national/FOLDER.hs1"));
    WriteTable("Teraform/SX/ARENA.hs1", {});

    const auto found = files.FindNewRecFiles();
    ASSERT_EQ(found.size(), 2u);
    // Found paths come back in upper case whatever the case on disk. ARENA.hs1 in SX is not listed
    // because NATIONAL already held files.
    EXPECT_EQ(found[0].FullPath, Path("TERAFORM\\NATIONAL\\TRACK.hs1"));
    EXPECT_EQ(found[1].FullPath, Path("TERAFORM\\NATIONAL\\TRACK.hs2"));
    EXPECT_EQ(found[0].Type.TypeName, "NATIONAL");
    EXPECT_EQ(found[1].Type.TypeName, "NATIONAL");

    // The deletion pass takes every folder, read-only files too.
    std::filesystem::permissions(prefix.Game("Teraform/SX/ARENA.hs1"), std::filesystem::perms::owner_read);
    // Three files are deleted: both NATIONAL tables and the read-only ARENA.hs1. The directory and
    // TRACK.ENV are left.
    EXPECT_EQ(files.DeleteRecFiles(), 3);
    EXPECT_TRUE(files.GetAllRecFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(prefix.Game("Teraform/national/TRACK.ENV")));

    WriteTable("Teraform/SX/ARENA.hs3", {});
    const auto sx = files.FindNewRecFiles();
    ASSERT_EQ(sx.size(), 1u);
    EXPECT_EQ(sx[0].Type.TypeName, "SX");
}

struct NewRecordCase {
    const char* what;
    std::vector<TRecEntry> rows;
    std::size_t fileSize;
    std::string fileName;
    std::string profile;
    TRecEntry expected;
};

TEST_F(HighScoreFilesTest, PicksThePlayersFirstRowWhenNothingWasKept) {
    // Bob sits at rows 3 and 7, counted from zero. The first of them, with 53, is expected.
    const std::vector<TRecEntry> bobInRows3And7{{"Alice", 50}, {"Carl", 51}, {"Dora", 52}, {"Bob", 53},
                                                {"Alice", 54}, {"Eve", 55},  {"Fred", 56}, {"Bob", 57}};
    // ASCII letters match without regard to case, while names that differ in a byte above 127 must
    // match exactly. Only kinds 1 to 3 give a record. A 58-byte file holds row 1 whole, so that
    // Bob is read. In the 66-byte file, row 2 starts at byte 48 and would need 68 bytes, so that
    // Bob is cut and not read.
    const std::vector<NewRecordCase> cases{
        {"rows 3 and 7", bobInRows3And7, 208, "TRACK.hs1", "Bob", {"Bob", 53}},
        {"ASCII case ignored", {{"BOB", 61.5f}}, 208, "TRACK.hs2", "bob", {"BOB", 61.5f}},
        {"accented case kept", {{"JOS\xC9", 40}}, 208, "TRACK.hs1", "jos\xE9", {}},
        {"accent matched exactly", {{"jos\xE9", 40}}, 208, "TRACK.hs1", "JOS\xE9", {"jos\xE9", 40}},
        {"16-letter name without NUL",
         {{"ABCDEFGHIJKLMNOP", 7}},
         208,
         "TRACK.hs3",
         "abcdefghijklmnop",
         {"ABCDEFGHIJKLMNOP", 7}},
        {"other riders only", {{"Alice", 50}}, 208, "TRACK.hs1", "Bob", {}},
        {"no table for kind 4", {{"Bob", 50}}, 208, "TRACK.hs4", "Bob", {}},
        {"stray non-digit kind", {{"Bob", 50}}, 208, "TRACK.hsx", "Bob", {}},
        {"short file, row 1 whole",
         {{"Alice", 50}, {"Bob", 51}},
         8 + 2 * 20 + 10,
         "TRACK.hs1",
         "Bob",
         {"Bob", 51}},
        {"short file, player's row cut",
         {{"Alice", 50}, {"Carl", 51}, {"Bob", 52}},
         8 + 2 * 20 + 18,
         "TRACK.hs1",
         "Bob",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites its file, so cases sharing a file name do not see earlier rows.
        WriteTable("TERAFORM/NATIONAL/" + c.fileName, c.rows, c.fileSize);
        const TRecEntry got =
            files.GetNewRecord("NATIONAL", Path("TERAFORM\\NATIONAL\\" + c.fileName), c.profile);
        // An empty expected entry means that no new record may be reported.
        EXPECT_EQ(got.Name, c.expected.Name);
        EXPECT_EQ(got.Time, c.expected.Time);
    }
}

TEST_F(HighScoreFilesTest, MissingFoundFileFails) {
    // A file that has gone fails with the file error rather than giving an empty entry.
    EXPECT_THROW(files.GetNewRecord("NATIONAL", Path("TERAFORM\\NATIONAL\\GONE.hs1"), "Bob"),
                 platform::EFileError);
}

// Makes the file's deletion fail for real: immutable where the file system
// allows it (root), else a folder without write permission.
void MakeUndeletable(const std::filesystem::path& file) {
    // chattr succeeds only where the file system has the immutable flag and the user may set it.
    // Its messages are discarded, and only the exit code is used.
    if (std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0) {
        return;
    }
    // Without write permission on the folder, no entry in it can be removed.
    std::filesystem::permissions(file.parent_path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
}

void MakeDeletable(const std::filesystem::path& file) {
    [[maybe_unused]] const int ignored =
        std::system(("chattr -i '" + file.string() + "' 2>/dev/null").c_str());
    // Gives the owner full rights on the folder again, so the prefix can be removed afterwards.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
}

TEST_F(HighScoreFilesTest, FileThatSurvivesDeletionOnlyGivesNewRows) {
    const float t1 = 83.45f;
    const float t2 = 81.2f;
    // This is the next float above t1, differing in the last bit only. It shows that times are
    // compared exactly.
    const float t1LastBit = std::nextafter(t1, 100.0f);
    WriteTable("TERAFORM/NATIONAL/TRACK.hs1", {{"Bob", t1}, {"Alice", 90}});
    const auto host = prefix.Game("TERAFORM/NATIONAL/TRACK.hs1");
    MakeUndeletable(host);
    const int found = files.DeleteRecFiles();
    const bool survived = std::filesystem::exists(host);
    // The file is made deletable again before any skip or assertion, so the prefix can still be
    // cleaned up.
    MakeDeletable(host);
    if (!survived) {
        GTEST_SKIP() << "this file system lets any file be deleted";
    }
    // The file counts as found even though its deletion failed.
    EXPECT_EQ(found, 1);

    // Only the file that survived deletion reaches the snapshot, here in the NATIONAL hs1 table.
    files.LoadRecSnapshot();
    const auto& snapshot = files.Snapshot();
    ASSERT_EQ(snapshot.NationalHS1.size(), 1u);
    EXPECT_EQ(snapshot.NationalHS1[0].FileName, "TRACK.hs1");
    EXPECT_GT(snapshot.NationalHS1[0].FileDate, 0);
    EXPECT_EQ(snapshot.NationalHS1[0].Entries[0].Name, "Bob");
    EXPECT_EQ(snapshot.NationalHS1[0].Entries[1].Name, "Alice");
    EXPECT_TRUE(snapshot.NationalHS2.empty());
    EXPECT_TRUE(snapshot.SxHS1.empty());

    struct Rewrite {
        const char* what;
        std::string fileName;
        std::vector<TRecEntry> rows;
        TRecEntry expected;
    };
    // A row equal in name and time to a kept one is not new, whatever its position or the case of
    // its name. The file name is matched without case, and kept hs1 rows say nothing about hs2.
    const std::vector<Rewrite> rewrites{
        {"kept row and a new one",
         "TRACK.hs1",
         {{"Bob", t1}, {"Alice", 90}, {"X", 1}, {"Y", 2}, {"Bob", t2}},
         {"Bob", t2}},
        {"kept row only", "TRACK.hs1", {{"Alice", 90}, {"BOB", t1}}, {}},
        {"time differing in its last bit", "TRACK.hs1", {{"Bob", t1LastBit}}, {"Bob", t1LastBit}},
        {"name matched without case", "track.HS1", {{"bob", t1}}, {}},
        {"same track, other kind", "TRACK.hs2", {{"Bob", t1}}, {"Bob", t1}},
    };
    for (const auto& r : rewrites) {
        SCOPED_TRACE(r.what);
        // Removes the surviving TRACK.hs1 so that each rewrite is compared with the snapshot
        // alone.
        std::filesystem::remove(prefix.Game("TERAFORM/NATIONAL/TRACK.hs1"));
        WriteTable("TERAFORM/NATIONAL/" + r.fileName, r.rows);
        const TRecEntry got =
            files.GetNewRecord("NATIONAL", Path("TERAFORM\\NATIONAL\\" + r.fileName), "Bob");
        EXPECT_EQ(got.Name, r.expected.Name);
        EXPECT_EQ(got.Time, r.expected.Time);
        // Removes this case's file so the next case starts without it.
        std::filesystem::remove(prefix.Game("TERAFORM/NATIONAL/" + r.fileName));
    }
}

TEST_F(HighScoreFilesTest, SnapshotNeverKeepsRowsOfAnotherFile) {
    std::vector<TRecEntry> full;
    for (int r = 0; r < 10; ++r) {
        full.push_back({"OLD" + std::to_string(r), static_cast<float>(r)});
    }
    // The two full tables fill the BAJA hs2 snapshot with ten OLD rows each.
    WriteTable("TERAFORM/BAJA/A.hs2", full);
    WriteTable("TERAFORM/BAJA/B.hs2", full);
    files.LoadRecSnapshot();
    ASSERT_EQ(files.Snapshot().BajaHS2.size(), 2u);

    // A shorter file now takes the place of A.hs2 in the table.
    files.DeleteRecFiles();
    // At 48 bytes the file holds only the header and two rows. Rows 2 to 9 must therefore come out
    // empty, not as A.hs2's old rows.
    WriteTable("TERAFORM/BAJA/C.hs2", {{"NEW0", 1}, {"NEW1", 2}}, 8 + 2 * 20);
    files.LoadRecSnapshot();
    const auto& table = files.Snapshot().BajaHS2;
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].FileName, "C.hs2");
    EXPECT_EQ(table[0].Entries[1].Name, "NEW1");
    for (std::size_t r = 2; r < 10; ++r) {
        EXPECT_TRUE(table[0].Entries[r].Empty()) << "row " << r << " holds " << table[0].Entries[r].Name;
    }
}

// Both snapshot elements match Track.hs1 without case. The later one, holding Bob 20, decides, so
// Bob 10 is new. With OTHER.hs1 no element matches, and the first candidate comes back. With only
// Bob 20 offered, nothing is new.
TEST(FindNewEntry, LastSnapshotElementOfTheNameDecides) {
    TRecTable table(2);
    table[0].FileName = "TRACK.HS1";
    table[0].Entries[0] = {"Bob", 10};
    table[1].FileName = "track.hs1";
    table[1].Entries[0] = {"Bob", 20};
    const std::vector<TRecEntry> candidates{{"Bob", 10}, {"Bob", 20}};
    EXPECT_EQ(THighScoreFiles::FindNewEntry("Track.hs1", table, candidates).Time, 10);
    EXPECT_EQ(THighScoreFiles::FindNewEntry("OTHER.hs1", table, candidates).Time, 10);
    EXPECT_TRUE(THighScoreFiles::FindNewEntry("Track.hs1", table, {{"Bob", 20}}).Empty());
}

} // namespace
} // namespace zvr
