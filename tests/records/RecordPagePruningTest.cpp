/*
 * Checks that PruneRecordPages deletes the oldest record pages beyond a keep count, working
 * through a FileSystem that sees a temporary prefix with Windows semantics, and that
 * PrunedPagesText words the count. Each test writes numbered pages into the program folder and
 * prunes them through the path C:\ZVR. It then compares the returned count, the shortened page
 * list and the files left on disk.
 */
#include "records/RecordPagePruning.h"
#include "records/RecordHistoryMessages.h"

#include "platform/FileSystem.h"
#include "platform/PathMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// A Wine-style prefix with the program's folder at C:\ZVR holding record pages.
class RecordPagePruningTest : public ::testing::Test {
  protected:
#ifdef _WIN32
    // Windows has no prefix: C:\ZVR is the real folder, made for the test.
    RecordPagePruningTest() {
        test::MakeFixedTestFolder(Folder());
    }
    ~RecordPagePruningTest() override {
        test::RemoveFixedTestFolder(Folder());
    }
    fs::path Folder() const {
        return "C:/ZVR";
    }
#else
    RecordPagePruningTest() {
        fs::create_directories(root / "drive_c" / "ZVR");
        fs::create_directories(root / "dosdevices");
        // Relative link: dosdevices/c: resolves to drive_c, so the file system's C:\ZVR lands in
        // Folder().
        fs::create_directory_symlink("../drive_c", root / "dosdevices" / "c:");
    }
    ~RecordPagePruningTest() override {
        fs::remove_all(root);
    }
    fs::path Folder() const {
        return root / "drive_c" / "ZVR";
    }
#endif

    std::vector<std::string> MakePages(int count) {
        std::vector<std::string> pages;
        for (int i = 1; i <= count; ++i) {
            pages.push_back("rec" + std::to_string(i) + ".htm");
            std::ofstream(Folder() / pages.back()) << "page " << i;
        }
        return pages;
    }

    // A random suffix keeps test runs that happen at the same time from sharing a folder.
    fs::path root = fs::temp_directory_path() / ("zvr-pruning-" + std::to_string(std::random_device{}()));
    platform::FileSystem files{platform::PathMap(root)};
};

TEST_F(RecordPagePruningTest, SaysHowManyPagesItDeleted) {
    struct Case {
        int pages;
        int keep;
        std::size_t removed;
    };
    // Each case is {pages made, keep, expected removed}. For example, 5 pages keeping 2 removes 3,
    // a negative keep removes none, and keep 0 removes every page.
    const Case cases[] = {{5, 2, 3}, {3, 3, 0}, {3, -1, 0}, {2, 0, 2}, {4, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, keep " + std::to_string(c.keep));
        // Each case starts from an empty folder, since the previous case leaves its kept pages
        // behind.
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        std::vector<std::string> pages = MakePages(c.pages);
        EXPECT_EQ(PruneRecordPages(files, "C:\\ZVR", pages, c.keep), c.removed);
        // The list is shortened in place by exactly the removed count.
        EXPECT_EQ(pages.size(), c.pages - c.removed);
        std::size_t left = 0;
        for (const auto& entry : fs::directory_iterator(Folder())) {
            left += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_EQ(left, pages.size());
    }
}

// A page that vanished since it was listed ends the pruning: only the pages really deleted are counted.
TEST_F(RecordPagePruningTest, CountsOnlyPagesReallyDeleted) {
    std::vector<std::string> pages = MakePages(5);
    fs::remove(Folder() / "rec2.htm");
    EXPECT_EQ(PruneRecordPages(files, "C:\\ZVR", pages, 1), 1u);
    // The deleted page came off the front, so the list is taken oldest first, and the page that
    // vanished stays in it.
    EXPECT_EQ(pages.front(), "rec2.htm");
}

TEST(RecordPagePrunedText, NamesTheCount) {
    EXPECT_EQ(PrunedPagesText(1), "1 old record page removed");
    EXPECT_EQ(PrunedPagesText(3), "3 old record pages removed");
    EXPECT_EQ(PrunedPagesText(0), "0 old record pages removed");
}

} // namespace
} // namespace zvr
