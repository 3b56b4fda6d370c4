/*
 * Tests IniFile, which reads and writes profile files on a host path given with backslashes. The
 * tests cover case-blind sections and keys, CRLF output, foreign lines kept in place, a 2048-byte
 * read buffer, refused names, refused writes to read-only places, and UTF-16 files. Each test
 * starts without the file, and the two helpers build and read UTF-16 text for plain ASCII.
 */
#include "platform/IniFile.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zvr::platform;
using zvr::test::ReadText;
using zvr::test::TempDir;
using zvr::test::WriteText;

namespace {

class IniFileTest : public ::testing::Test {
  protected:
    TempDir app;
    FileSystem files{PathMap(app.Path() / "prefix")};
    fs::path host = app.Path() / "ZVRMCM2R.INI";
    IniFile ini{files, app.Path().string() + "\\ZVRMCM2R.INI"};
};

// Plain ASCII text as UTF-16 (little-endian) after its byte-order mark, and back.
std::string Utf16LeOf(const std::string& ascii) {
    // Each byte becomes one code unit with a zero high byte; non-ASCII bytes are not converted, so
    // the helper fits only ASCII text.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::string AsciiOfUtf16Le(const std::string& bytes) {
    std::string ascii;
    // Skips the two-byte mark and reads pairs: a unit with a nonzero high byte shows as '?', and
    // an odd trailing byte is dropped.
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
        ascii += bytes[at + 1] == '\0' ? bytes[at] : '?';
    }
    return ascii;
}

} // namespace

TEST_F(IniFileTest, FirstWriteCreatesTheFileAndKeysIgnoreCase) {
    EXPECT_FALSE(ini.KeyExists("OPTIONS", "Profile"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", "none"), "none");

    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Profile", "Bob"));
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Password", "c2VjcmV0"));
    // The first write creates the file, lines end in CRLF, and keys stay in the order they were
    // written.
    EXPECT_EQ(ReadText(host), "[OPTIONS]\r\nProfile=Bob\r\nPassword=c2VjcmV0\r\n");

    EXPECT_TRUE(ini.WritePrivateProfileString("options", "PROFILE", "Alice"));
    // Rewriting under other case keeps the stored spellings OPTIONS and Profile and the key's
    // place in the file.
    EXPECT_EQ(ReadText(host), "[OPTIONS]\r\nProfile=Alice\r\nPassword=c2VjcmV0\r\n");
    EXPECT_EQ(ini.GetPrivateProfileString("Options", "profile", ""), "Alice");
    EXPECT_TRUE(ini.KeyExists("oPtIoNs", "PASSWORD"));
    EXPECT_EQ(ini.GetPrivateProfileSectionKeys("OPTIONS"), (std::vector<std::string>{"Profile", "Password"}));
}

TEST_F(IniFileTest, ForeignLinesAndSectionsStayWhereTheyAre) {
    WriteText(host, "; written by hand\n"
                    "[Other]\n"
                    "Keep=1\n"
                    "\n"
                    "[OPTIONS]\n"
                    "  WinTop = 12  \n"
                    "Unknown=\"quoted value\"\n"
                    "\n"
                    "[Last]\n"
                    "x=y");
    // Blanks around the key and the value are trimmed on read.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "WinTop", ""), "12");
    // Surrounding double quotes are stripped on read but kept in the file, as the rewrite below
    // shows.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Unknown", ""), "quoted value");
    // Keep lives in [Other], so the default comes back, with its trailing blanks trimmed too.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Keep", "default  "), "default");

    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "WinLeft", "5"));
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "wintop", "1"));
    EXPECT_TRUE(ini.WritePrivateProfileString("New", "A", "b"));
    // Every line comes back with CRLF, including a final one. The new key goes after the section's
    // last key and before its blank line. The rewritten key keeps its stored spelling WinTop and
    // loses its blanks, and the new section is added at the end after a blank line.
    EXPECT_EQ(ReadText(host), "; written by hand\r\n"
                              "[Other]\r\n"
                              "Keep=1\r\n"
                              "\r\n"
                              "[OPTIONS]\r\n"
                              "WinTop=1\r\n"
                              "Unknown=\"quoted value\"\r\n"
                              "WinLeft=5\r\n"
                              "\r\n"
                              "[Last]\r\n"
                              "x=y\r\n"
                              "\r\n"
                              "[New]\r\n"
                              "A=b\r\n");
}

TEST_F(IniFileTest, ValuesAreReadThroughA2048ByteBufferAndStayOnOneLine) {
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Long", std::string(3000, 'v')));
    // The buffer holds 2047 characters plus a terminator, so 3000 characters come back as 2047,
    // and a default is cut the same way.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Long", ""), std::string(2047, 'v'));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Missing", std::string(3000, 'd')),
              std::string(2047, 'd'));

    // A long password's base64 carries line breaks; they must not split it.
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Password", "QUJD\r\nREVG\r\nTourney=evil"));
    // Line breaks are dropped on write, so the value stays on one line and no Tourney key appears.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Password", ""), "QUJDREVGTourney=evil");
    EXPECT_FALSE(ini.KeyExists("OPTIONS", "Tourney"));

    // A key holding '=' or a section holding ']' could not be read back as written, so both writes
    // are refused.
    EXPECT_FALSE(ini.WritePrivateProfileString("OPTIONS", "A=B", "x"));
    EXPECT_FALSE(ini.WritePrivateProfileString("OPT]IONS", "A", "x"));
}

TEST_F(IniFileTest, NamesAreTrimmedAndThoseAFileCannotHoldAreRefused) {
    // Blanks and tabs around names are trimmed before storing, so only one Profile key results.
    EXPECT_TRUE(ini.WritePrivateProfileString(" \tOPTIONS ", "  Profile\t", "Bob"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", ""), "Bob");
    EXPECT_EQ(ini.GetPrivateProfileSectionKeys("OPTIONS"), std::vector<std::string>{"Profile"});

    struct Case {
        std::string section;
        std::string key;
    } refused[] = {
        {"", "Key"},          {" \t ", "Key"},      {"OPTIONS", ""},     {"OPTIONS", "  "},
        {"OPT\nIONS", "Key"}, {"OPTIONS", "K\rey"}, {"OPTIONS", "[Key"}, {"OPTIONS", " ;Key"},
    };
    // Refused here: empty or blank names, names with line breaks, and keys whose trimmed form
    // starts with '[' or ';'; the check after the loop shows none of them reached the section.
    for (const auto& c : refused) {
        EXPECT_FALSE(ini.WritePrivateProfileString(c.section, c.key, "x")) << c.section << "/" << c.key;
    }
    EXPECT_EQ(ini.GetPrivateProfileSectionKeys("OPTIONS"), std::vector<std::string>{"Profile"});
}

TEST_F(IniFileTest, WritesToAReadOnlyFileOrFolderAreRefused) {
    ASSERT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Profile", "Bob"));
    files.SetReadOnly(ini.FileName());
    // For a read-only file the write fails and the old value stays.
    EXPECT_FALSE(ini.WritePrivateProfileString("OPTIONS", "Profile", "Alice"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", ""), "Bob");

    if (zvr::test::ReadOnlyFoldersHold()) {
        fs::create_directories(app.Path() / "locked");
        fs::permissions(app.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        IniFile locked(files, app.Path().string() + "\\locked\\ZVRMCM2R.INI");
        // A folder without write permission refuses the write, and no file gets made.
        EXPECT_FALSE(locked.WritePrivateProfileString("OPTIONS", "Profile", "Bob"));
        EXPECT_FALSE(fs::exists(app.Path() / "locked/ZVRMCM2R.INI"));
    }

    IniFile nowhere(files, app.Path().string() + "\\missing\\ZVRMCM2R.INI");
    // A missing folder is refused too, rather than being created.
    EXPECT_FALSE(nowhere.WritePrivateProfileString("OPTIONS", "Profile", "Bob"));
}

// A UTF-16 file with its byte-order mark is read as Windows' own profile functions read it, and stays UTF-16
// when a key is written.
TEST_F(IniFileTest, Utf16FileIsReadAndWrittenAsUtf16) {
    WriteText(host, Utf16LeOf("[OPTIONS]\r\nProfile=Bob\r\nWinTop=12\r\n"));
    // Lookups stay case-blind in a UTF-16 file.
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "profile", ""), "Bob");
    EXPECT_TRUE(ini.KeyExists("OPTIONS", "WINTOP"));
    EXPECT_EQ(ini.GetPrivateProfileSectionKeys("OPTIONS"), (std::vector<std::string>{"Profile", "WinTop"}));

    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "Tourney", "CUP"));
    EXPECT_TRUE(ini.WritePrivateProfileString("OPTIONS", "WinTop", "40"));
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Tourney", ""), "CUP");
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "WinTop", ""), "40");
    EXPECT_EQ(ini.GetPrivateProfileString("OPTIONS", "Profile", ""), "Bob");
    const std::string bytes = ReadText(host);
    // The mark is still there after both writes, so the file stays UTF-16.
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = AsciiOfUtf16Le(bytes);
    // Both the new key and the rewritten one appear once the units are narrowed to ASCII.
    EXPECT_NE(text.find("Tourney=CUP\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WinTop=40\r\n"), std::string::npos) << text;
}

#ifndef _WIN32
// The Linux build decodes either byte order and every character, and writes the file back in its own order;
// a character without an ANSI form reads as '?'.
TEST_F(IniFileTest, Utf16InEitherByteOrderCarriesAnsiLetters) {
    // The same text in each byte order after that order's mark; the explicit length of 24 keeps
    // the embedded zero bytes.
    const std::string littleEndian =
        std::string("\xFF\xFE[\0O\0]\0\r\0\n\0a\0=\0\xE9\0\x14\x20\x3D\xD8\x00\xDE", 24);
    const std::string bigEndian =
        std::string("\xFE\xFF\0[\0O\0]\0\r\0\n\0a\0=\0\xE9\x20\x14\xD8\x3D\xDE\x00", 24);
    for (const std::string& bytes : {littleEndian, bigEndian}) {
        WriteText(host, bytes);
        EXPECT_EQ(ini.GetPrivateProfileString("O", "a", ""), "\xE9\x97?"); // e acute, em dash, an emoji
        EXPECT_TRUE(ini.WritePrivateProfileString("O", "b", "\xE9"));
        const std::string written = ReadText(host);
        // The written file keeps the byte-order mark of the file it replaced.
        EXPECT_EQ(written.substr(0, 2), bytes.substr(0, 2));
        EXPECT_EQ(ini.GetPrivateProfileString("O", "b", ""), "\xE9");
        // The key that was already there reads the same after the rewrite.
        EXPECT_EQ(ini.GetPrivateProfileString("O", "a", ""), "\xE9\x97?");
    }
}
#endif
