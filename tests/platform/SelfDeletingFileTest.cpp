/*
 * Checks SelfDeletingFile against a real folder. Create makes a file through a FileSystem from a
 * folder and a name prefix, and Write fills it. The file goes away when the object lets it go,
 * whether through Remove, its destructor or a later Create. The first test walks each of these
 * endings and checks the name's form, the file's size and the folder's entry count before and
 * after. The second checks that a failed Create leaves an object with no path that refuses writes.
 */
#include "platform/TempFiles.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace zvr::platform {
namespace {

namespace fs = std::filesystem;

// Counts every entry of the folder, files and folders alike, by walking a directory iterator to
// its end; the checks below rely on Temp holding nothing else.
std::size_t FilesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The file is there, under a name of the temporary-file call's form and with what was written, for as
// long as the object holds it, and gone when it lets go, whichever way it does.
TEST(SelfDeletingFileTest, ThereWhileHeldAndGoneAfter) {
    test::TempDir dir;
    FileSystem files{PathMap(dir.Path() / "prefix")};
    // Ends with the separator so the created path splits into this folder and a bare file name by
    // prefix length.
    const std::string folder = (dir.Path() / "Temp").string() + std::string(1, fs::path::preferred_separator);
    fs::create_directories(dir.Path() / "Temp");
#ifdef _WIN32
    // Windows writes the number in upper-case hex, Wine in lower case.
    const std::regex form("ZVR[0-9A-F]{1,4}\\.tmp", std::regex::icase);
#else
    // The prefix passed below is "ZVRLONGER", yet names must start with just "ZVR", so only its
    // first three characters are used.
    const std::regex form("ZVR[0-9A-F]{1,4}\\.tmp");
#endif
    enum class Ending { Remove, Destructor, ReadOnlyThenRemove, AnotherCreate };
    // Collects the names from all four rounds, so that no two Creates may hand out the same name.
    std::set<std::string> names;
    for (Ending ending :
         {Ending::Remove, Ending::Destructor, Ending::ReadOnlyThenRemove, Ending::AnotherCreate}) {
        SCOPED_TRACE(static_cast<int>(ending));
        const std::string body = "NM=U3BlZWR5&PW=ZGVtbw==&TRACKFILE=VFJBQ0sx";
        std::string path;
        {
            SelfDeletingFile file;
            ASSERT_TRUE(file.Create(files, folder, "ZVRLONGER"));
            path = file.Path();
            ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
            const std::string name = path.substr(folder.size());
            EXPECT_TRUE(std::regex_match(name, form)) << name;
            EXPECT_TRUE(names.insert(name).second) << name;
            ASSERT_TRUE(file.Write(body.data(), body.size()));
            EXPECT_TRUE(fs::is_regular_file(path));
            EXPECT_EQ(fs::file_size(path), body.size());
            EXPECT_EQ(FilesIn(dir.Path() / "Temp"), 1u);
            switch (ending) {
            case Ending::Remove:
                file.Remove();
                EXPECT_EQ(file.Path(), "");
                EXPECT_FALSE(file.Write("x", 1));
                break;
            case Ending::Destructor:
                break;
            case Ending::ReadOnlyThenRemove:
                // The file is made read-only first, to show that Remove still deletes it.
                fs::permissions(path, fs::perms::owner_read);
                file.Remove();
                break;
            case Ending::AnotherCreate:
                // Making the next file lets the first one go.
                ASSERT_TRUE(file.Create(files, folder, "ZVR"));
                EXPECT_NE(file.Path(), path);
                EXPECT_FALSE(fs::exists(path));
                // Follows the second file, so the checks after the block show that the destructor
                // removed it too.
                path = file.Path();
                break;
            }
        }
        EXPECT_FALSE(fs::exists(path)) << path;
        EXPECT_EQ(FilesIn(dir.Path() / "Temp"), 0u);
    }
}

TEST(SelfDeletingFileTest, NoFileWhereNoneCanBeMade) {
    test::TempDir dir;
    FileSystem files{PathMap(dir.Path() / "prefix")};
    SelfDeletingFile file;
    EXPECT_FALSE(file.Create(files, (dir.Path() / "missing").string() + "/", "ZVR"));
    EXPECT_EQ(file.Path(), "");
    EXPECT_FALSE(file.Write("x", 1));
    // The read-only folder is tried only where test::ReadOnlyFoldersHold reports true, and its
    // permissions are given back right after.
    if (test::ReadOnlyFoldersHold()) {
        fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(file.Create(files, dir.Path().string() + "/", "ZVR"));
        fs::permissions(dir.Path(), fs::perms::owner_all);
    }
}

} // namespace
} // namespace zvr::platform
