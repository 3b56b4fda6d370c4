#include "platform/FolderIndex.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zvr::platform {
namespace {

namespace fs = std::filesystem;

// Whatever a folder holds, a name looked up in its index gives what the file system gives for the path.
TEST(FolderIndexTest, AnswersAsThePathByPathLookUp) {
    test::TempDir dir;
    const fs::path folder = dir.Path() / "Tracks";
    fs::create_directories(folder / "Sub.ENV");
    for (const char* name : {"HILL.ENV", "Dune.env", "Zeta.ENV", "ZETA.ENV", "zeta.env", "plain"}) {
        std::ofstream(folder / name) << name;
    }
#ifndef _WIN32
    // Links, a broken one among them: what Windows programs cannot make without a privilege.
    fs::create_symlink("missing-target", folder / "Broken.ENV");
    fs::create_symlink("HILL.ENV", folder / "Linked.ENV");
#endif
    FileSystem files{PathMap(dir.Path() / "prefix")};
    files.SetFileAge((folder / "Dune.env").string(), 40000.5);
    files.SetFileAge((folder / "ZETA.ENV").string(), 40010.25);

    const std::string program = folder.string();
    const FolderIndex index(files, program);
    for (const char* name : {"hill.env", "HILL.ENV", "dune.ENV", "zeta.env", "Zeta.ENV", "ZETA.ENV",
                             "zEtA.eNv", "sub.env", "broken.env", "linked.env", "missing.env", "PLAIN"}) {
        SCOPED_TRACE(name);
        const std::string path = program + "\\" + name;
        EXPECT_EQ(files.FileExists(path), index.FileExists(name));
        EXPECT_EQ(files.FileAge(path), index.FileAge(name));
    }
    // The case-blind pick among Zeta, ZETA and zeta is the first in byte order: ZETA.ENV and its date.
    EXPECT_EQ(files.FileAge(program + "\\ZETA.ENV"), index.FileAge("zEtA.eNv"));
}

TEST(FolderIndexTest, AMissingFolderHasNothingAndOnlyPlainNamesQualify) {
    test::TempDir dir;
    FileSystem files{PathMap(dir.Path() / "prefix")};
    const FolderIndex index(files, (dir.Path() / "none").string());
    EXPECT_FALSE(index.FileExists("a.env"));
    EXPECT_FALSE(index.FileAge("a.env"));
    EXPECT_TRUE(FolderIndex::IsPlainName("a.env"));
    EXPECT_TRUE(FolderIndex::IsPlainName(".env"));
    EXPECT_FALSE(FolderIndex::IsPlainName("ZVRBACK\\a.env"));
    EXPECT_FALSE(FolderIndex::IsPlainName("x/a.env"));
    EXPECT_FALSE(FolderIndex::IsPlainName(".."));
    EXPECT_FALSE(FolderIndex::IsPlainName("."));
    EXPECT_FALSE(FolderIndex::IsPlainName(""));
}

} // namespace
} // namespace zvr::platform
