/*
 * Tests LocalFiles, which maps a request path under an application folder to a file and a status.
 * The temporary tree holds files inside the folder, a sibling whose name has the folder's name as
 * a prefix, an outside folder, and links leading in and out. Resolve answers 200 with a file
 * inside. It answers 403 for paths that climb, are absolute, name a drive, use backslashes, lack
 * the leading slash, leave through links, or name private top-level entries. It answers 404 for
 * missing files and for folders. ContentType, MakeToken and TokenMatches are checked alongside.
 */
#include "support/TempDir.h"
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ui/web/LocalFiles.h"
#include "ui/web/Token.h"

namespace zvr {
namespace {
namespace fs = std::filesystem;

class WebLocalFiles : public ::testing::Test {
  protected:
    // Runs before each test, so every test starts from a fresh tree.
    void SetUp() override {
        app = base / "app";
        fs::create_directories(app / "sub");
        fs::create_directories(base / "outside");
        Write(app / "rec.htm", "newest");
        Write(app / "sub" / "a.htm", "nested");
        Write(base / "outside" / "secret.htm", "secret");
        Write(base / "app-evil.htm", "sibling");
        fs::create_symlink(base / "outside" / "secret.htm", app / "link-out.htm");
        fs::create_directory_symlink(base / "outside", app / "dir-out");
        fs::create_symlink(app / "rec.htm", app / "link-in.htm");
    }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    test::TempDir temp;
    // Declared after temp, so temp already exists when base is initialised from it.
    fs::path base = temp.Path();
    fs::path app;
};

TEST_F(WebLocalFiles, FindsFilesInsideTheFolderOnly) {
    LocalFiles files(app);
    struct Case {
        const char* path;
        int status;
        // Empty by default, which is also what the loop compares against for any status other than
        // 200.
        const char* content = "";
    } cases[] = {
        {"/rec.htm", 200, "newest"},
        {"/sub/a.htm", 200, "nested"},
        {"/link-in.htm", 200, "newest"}, // a link that stays inside is fine
        {"/sub/../rec.htm", 403},        // no climbing, even when it would land inside
        {"/../outside/secret.htm", 403},
        {"/../app-evil.htm", 403},    // shares the folder's name as a prefix
        {"//etc/passwd", 403},        // absolute
        {"/C:/windows/win.ini", 403}, // a drive
        {"/..\\outside\\secret.htm", 403},
        {"/link-out.htm", 403},       // symbolic link leading out
        {"/dir-out/secret.htm", 403}, // through a linked folder
        {"/missing.htm", 404},
        {"/sub", 404}, // folders are not files
        {"/", 404},
        {"rec.htm", 403},
    };
    for (const Case& c : cases) {
        LocalFiles::Lookup found = files.Resolve(c.path);
        EXPECT_EQ(found.status, c.status) << c.path;
        std::string content;
        if (found.status == 200) {
            // Only the first line is read; each file written here holds a single line.
            std::getline(std::ifstream(found.file), content);
        }
        EXPECT_EQ(content, c.content) << c.path;
    }
}

TEST_F(WebLocalFiles, PrivateNamesAtTheTopAreRefusedWhateverTheirCase) {
    Write(app / "Head.txt", "Set-Cookie: SID=1");
    fs::create_directories(app / "Outbox");
    Write(app / "Outbox" / "r1.txt", "report");
    Write(app / "sub" / "Head.txt", "a page's own file");
    fs::create_symlink(app / "Head.txt", app / "head-link.txt");
    // The second argument lists private top-level names: these are refused in any letter case and
    // through a link, while the same name under sub is still served.
    LocalFiles files(app, {"Head.txt", "Outbox"});
    struct Case {
        const char* path;
        int status;
    } cases[] = {
        {"/Head.txt", 403}, {"/HEAD.txt", 403},      {"/Outbox/r1.txt", 403}, {"/outbox/r1.txt", 403},
        {"/Outbox", 403},   {"/head-link.txt", 403}, {"/sub/Head.txt", 200},  {"/rec.htm", 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.Resolve(c.path).status, c.status) << c.path;
    }
    // Without that list the same file is served.
    EXPECT_EQ(LocalFiles(app).Resolve("/Head.txt").status, 200);
}

TEST_F(WebLocalFiles, RootGivenThroughALinkOrRelativeStillWorks) {
    fs::create_directory_symlink(app, base / "app-link");
    // The root is reached through a folder link and '.' and '..' parts; inside files must still
    // resolve, and the outside link must still be refused.
    LocalFiles files(base / "app-link" / "." / "sub" / "..");
    EXPECT_EQ(files.Resolve("/rec.htm").status, 200);
    EXPECT_EQ(files.Resolve("/link-out.htm").status, 403);
}

TEST(WebLocalFilesType, ByExtensionIgnoringCase) {
    EXPECT_EQ(LocalFiles::ContentType("a/REC-45123.5.HTM"), "text/html");
    EXPECT_EQ(LocalFiles::ContentType("x.css"), "text/css");
    // An unknown extension falls back to a generic binary type.
    EXPECT_EQ(LocalFiles::ContentType("ZVRMCM2R.INI"), "application/octet-stream");
}

TEST(WebToken, IsFreshHexOf128BitsAndComparedWhole) {
    std::string a = MakeToken(), b = MakeToken();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a, b);
    EXPECT_TRUE(TokenMatches(a, a));
    EXPECT_FALSE(TokenMatches(a, b));
    // A prefix of the token must not match; the comparison is over the whole string.
    EXPECT_FALSE(TokenMatches(a, a.substr(0, 31)));
    EXPECT_FALSE(TokenMatches(a, ""));
    // Two empty strings never match.
    EXPECT_FALSE(TokenMatches("", ""));
}

} // namespace
} // namespace zvr
