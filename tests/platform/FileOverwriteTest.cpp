/*
 * Checks that FileOverwrite replaces a file's whole content. Opening creates or truncates the
 * file, Write adds bytes in call order, and either Close or the destructor finishes the file.
 * Write and Close return false when bytes did not reach the file, and a second Close returns false
 * as well.
 */
#include "platform/FileOverwrite.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace zvr::platform {
namespace {

struct OverwriteCase {
    const char* what;
    std::string old; // nullptr-like: "<none>" means no file yet
    std::vector<std::string> writes;
    bool closeEarly; // Close() called rather than leaving it to the destructor
};

TEST(FileOverwriteTest, LeavesExactlyTheNewContentWhateverWasThere) {
    // The cases cover old content that is longer, shorter, of the same length or absent against
    // the new writes, so any leftover old byte or missing new byte shows up; the last case writes
    // nothing and must leave an empty file.
    const std::vector<OverwriteCase> cases = {
        {"no file yet", "<none>", {"HTTP/1.0 200 OK\r\n", "\r\n"}, true},
        {"longer old content", std::string(5000, 'o'), {"short"}, true},
        {"shorter old content", "ab", {"a longer ", "header"}, false},
        {"same length", "12345", {"abcde"}, false},
        {"nothing written", "old", {}, true},
    };
    test::TempDir dir;
    for (const OverwriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.Path() / "Head.txt";
        // All cases share one path, so removing it first gives each case only its own old content.
        std::filesystem::remove(path);
        if (c.old != "<none>") {
            std::ofstream(path, std::ios::binary) << c.old;
        }
        // Collects exactly the bytes handed to Write, so the final check fails if old bytes
        // survive past the new end.
        std::string expected;
        {
            FileOverwrite file;
            ASSERT_TRUE(file.Open(path.string()));
            for (const std::string& part : c.writes) {
                file.Write(part.data(), part.size());
                expected += part;
            }
            // When Close is not called, the closing brace ends the object and the destructor must
            // leave the same result.
            if (c.closeEarly) {
                file.Close();
                EXPECT_FALSE(file.IsOpen());
            }
        }
        EXPECT_EQ(expected, test::ReadText(path));
    }
}

TEST(FileOverwriteTest, AFolderThatIsMissingCannotBeOpened) {
    test::TempDir dir;
    FileOverwrite file;
    EXPECT_FALSE(file.Open((dir.Path() / "missing" / "Head.txt").string()));
    EXPECT_FALSE(file.IsOpen());
}

TEST(FileOverwriteTest, SaysSoWhenTheContentDidNotGetWritten) {
    test::TempDir dir;
    const auto path = dir.Path() / "body.tmp";
    {
        FileOverwrite file;
        ASSERT_TRUE(file.Open(path.string()));
        EXPECT_TRUE(file.Write("NM=QUJD", 7));
        EXPECT_TRUE(file.Close());
        // Closing an already closed file reports false rather than true.
        EXPECT_FALSE(file.Close());
    }
    EXPECT_EQ("NM=QUJD", test::ReadText(path));
#ifndef _WIN32
    // A device that is always full refuses every write.
    FileOverwrite full;
    ASSERT_TRUE(full.Open("/dev/full"));
    // The first refused write does not turn later writes into successes, and Close still reports
    // false after the writes were refused.
    EXPECT_FALSE(full.Write("x", 1));
    EXPECT_FALSE(full.Write("y", 1));
    EXPECT_FALSE(full.Close());
#endif
}

} // namespace
} // namespace zvr::platform
