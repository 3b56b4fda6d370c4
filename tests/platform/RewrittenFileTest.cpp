#include "platform/RewrittenFile.h"

#include "support/Files.h"
#include "support/ScopedWorkDir.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace zvr::platform {
namespace {

namespace fs = std::filesystem;

// Whether the file could be opened for writing by name now: what an open, write and close would have met.
bool WritableByName(const fs::path& file) {
    std::FILE* probe = std::fopen(file.string().c_str(), "r+b");
    if (probe == nullptr) {
        return false;
    }
    std::fclose(probe);
    return true;
}

// Windows lets nobody delete or rename a file while it is held; elsewhere the name may go at any time.
#ifdef _WIN32
constexpr bool kHeldFilesMove = false;
#else
constexpr bool kHeldFilesMove = true;
#endif

// Whatever was done to the file under the name between two writes, the second write lands where opening
// the name afresh would have put it, and nowhere else.
TEST(RewrittenFileTest, EveryWriteLandsWhereTheNameLeads) {
    struct Case {
        const char* what;
        // Done between the first and the second write, in the folder the name was first opened in.
        std::function<void(const fs::path& folder)> meanwhile;
        // It deletes or renames the held file.
        bool moves;
        // Where the second write is looked for, and what the first one's file holds afterwards.
        const char* second;
        const char* kept;
    };
    const std::vector<Case> cases{
        {"nothing", [](const fs::path&) {}, false, "Head.txt", nullptr},
        {"deleted", [](const fs::path& folder) { fs::remove(folder / "Head.txt"); }, true, "Head.txt",
         nullptr},
        {"renamed", [](const fs::path& folder) { fs::rename(folder / "Head.txt", folder / "Old.txt"); }, true,
         "Head.txt", "Old.txt"},
        {"replaced by another file",
         [](const fs::path& folder) {
             fs::rename(folder / "Head.txt", folder / "Old.txt");
             test::WriteText(folder / "Head.txt", "someone else's file, longer than any header here");
         },
         true, "Head.txt", "Old.txt"},
        {"rewritten in place by another program",
         [](const fs::path& folder) { test::WriteText(folder / "Head.txt", "x"); }, false, "Head.txt",
         nullptr},
        {"another current folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "elsewhere");
             fs::current_path(folder / "elsewhere");
         },
         false, "elsewhere/Head.txt", "Head.txt"},
    };
    const std::string first = "HTTP/1.0 200 OK\r\nContent-Length: 12345\r\n\r\n";
    const std::string second = "HTTP/1.0 404 No\r\n\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::ScopedWorkDir work(dir.Path());
        RewrittenFile file;
        ASSERT_TRUE(file.Open("Head.txt"));
        ASSERT_TRUE(file.Write(first));
        EXPECT_EQ(test::ReadText(dir.Path() / "Head.txt"), first);

        const bool moved = c.moves && kHeldFilesMove;
        if (c.moves && !kHeldFilesMove) {
            EXPECT_THROW(c.meanwhile(dir.Path()), fs::filesystem_error);
        } else {
            c.meanwhile(dir.Path());
        }
        ASSERT_TRUE(file.Open("Head.txt"));
        ASSERT_TRUE(file.Write(second));
        EXPECT_EQ(test::ReadText(dir.Path() / c.second), second);
        if (c.kept != nullptr && (moved || !c.moves)) {
            EXPECT_EQ(test::ReadText(dir.Path() / c.kept), first);
        }
        // And it stays there once the file is let go.
        file.Release();
        EXPECT_EQ(test::ReadText(dir.Path() / c.second), second);
    }
}

TEST(RewrittenFileTest, ContentOfAnyLengthReplacesTheOldWhole) {
    test::TempDir dir;
    const fs::path path = dir.Path() / "Head.txt";
    test::WriteText(path, std::string(5000, 'o'));
    RewrittenFile file;
    for (const std::string& content : {std::string("short"), std::string("a longer header text"),
                                       std::string("same length of text!"), std::string()}) {
        ASSERT_TRUE(file.Open(path.string()));
        ASSERT_TRUE(file.Write(content));
        EXPECT_EQ(test::ReadText(path), content);
    }
}

// A name that an open would refuse is refused, also when the file was held before.
TEST(RewrittenFileTest, ANameThatCannotBeWrittenIsRefused) {
    test::TempDir dir;
    const fs::path path = dir.Path() / "Head.txt";
    RewrittenFile file;
    EXPECT_FALSE(file.Open((dir.Path() / "missing" / "Head.txt").string()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("x"));

    ASSERT_TRUE(file.Open(path.string()));
    ASSERT_TRUE(file.Write("first"));
    // Where a held file cannot be moved (Windows), only once it is let go.
    if (!kHeldFilesMove) {
        file.Release();
    }
    fs::rename(path, dir.Path() / "Old.txt");
    fs::create_directory(path);
    EXPECT_FALSE(file.Open(path.string()));
    fs::remove(path);

    ASSERT_TRUE(file.Open(path.string()));
    ASSERT_TRUE(file.Write("first"));
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Where the read-only mark refuses an open (not to root on Linux), it refuses the held file too.
    EXPECT_EQ(file.Open(path.string()), WritableByName(path));
    fs::permissions(path, fs::perms::owner_all);
}

} // namespace
} // namespace zvr::platform
