/*
 * Tests Registry, which reads string values from the system.reg text file of a Wine prefix.
 * ReadString takes a key path and a value name, matches both without regard to case, and returns
 * an empty string for anything missing, not a string, or in a file without the expected header. In
 * a 64-bit prefix the default object looks under Wow6432Node first and falls back to the plain
 * key, while false as the second argument reads the plain key. The later tests check that the
 * key's section is found wherever it stands, in files of a few megabytes too.
 */
#include "platform/Registry.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

using zvr::platform::Registry;
using zvr::test::TempDir;
using zvr::test::WriteText;

namespace {

const char* const kGameKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2";

std::string SystemReg(const std::string& arch) {
    // Builds one section per view: the plain one with LF endings, and the Wow6432Node one with
    // CRLF endings and values of several types. An unrelated key follows with the same value name,
    // and arch fills the fourth line.
    return "WINE REGISTRY Version 2\n"
           ";; All keys relative to \\\\Machine\n"
           "\n" +
           arch +
           "\n"
           "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\n"
           "#time=1da1b2c3d4e5f60\n"
           "\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2 64\"\n"
           "\"PlainOnly\"=\"plain\"\n"
           "\n"
           "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1700000000\r\n"
           "#time=1da1b2c3d4e5f60\r\n"
           "\"hardDRIVErootpath\"=\"C:\\\\Program Files (x86)\\\\\\\"MCM2\\\"\"\r\n"
           "\"Version\"=dword:00000001\r\n"
           "\"Blob\"=hex:01,02,\\\r\n"
           "  03,04\r\n"
           "\"Expand\"=str(2):\"%ProgramFiles%\\\\MCM2\"\r\n"
           "\"Accent\"=\"Caf\\x00e9 Caf\xC3\xA9\"\r\n"
           "@=\"default\"\r\n"
           "\n"
           "[Software\\\\Other] 1700000000\n"
           "\"HardDriveRootPath\"=\"wrong\"\n";
}

} // namespace

// The default object is the 32-bit view, so the Wow6432Node section answers even though its value
// name differs in case.
TEST(Registry, A32BitProgramInA64BitPrefixSeesWow6432NodeFirst) {
    TempDir prefix;
    WriteText(prefix.Path() / "system.reg", SystemReg("#arch=win64"));
    Registry registry(prefix.Path());

    // A dword and a hex value read empty, and str(2) comes back unexpanded. The escaped code point
    // and the raw UTF-8 both become one ANSI byte, and an empty name reads the @ default value.
    struct Case {
        const char* name;
        std::string value;
    } cases[] = {
        {"HardDriveRootPath", "C:\\Program Files (x86)\\\"MCM2\""},
        {"PlainOnly", "plain"}, // missing under Wow6432Node: the plain key answers
        {"Version", ""},
        {"Blob", ""},
        {"Expand", "%ProgramFiles%\\MCM2"},
        {"Accent", "Caf\xE9 Caf\xE9"},
        {"", "default"},
        {"Missing", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(registry.ReadString(kGameKey, c.name), c.value) << c.name;
    }
    // A lower-case key with a trailing backslash names the same section.
    EXPECT_EQ(registry.ReadString("software\\microsoft\\MICROSOFT GAMES\\motocross madness 2\\",
                                  "HardDriveRootPath"),
              "C:\\Program Files (x86)\\\"MCM2\"");
    EXPECT_EQ(registry.ReadString("SOFTWARE\\Microsoft\\Missing", "HardDriveRootPath"), "");
    // With false, the plain section answers.
    EXPECT_EQ(Registry(prefix.Path(), false).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Games\\MCM2 64");
}

// With #arch=win32 the Wow6432Node section is passed over and the plain value is read.
TEST(Registry, A32BitPrefixHasNoRedirection) {
    TempDir prefix;
    WriteText(prefix.Path() / "system.reg", SystemReg("#arch=win32"));
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Games\\MCM2 64");
}

// A missing prefix folder, a prefix without system.reg, and a file whose first line is not the
// Wine header all read empty.
TEST(Registry, MissingOrForeignFilesReadEmpty) {
    TempDir prefix;
    EXPECT_EQ(Registry(prefix.Path() / "none").ReadString(kGameKey, "HardDriveRootPath"), "");
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "");
    WriteText(prefix.Path() / "system.reg", "REGEDIT4\n" + SystemReg(""));
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "");
}

namespace {

// A 64-bit prefix's registry head, and the game's key in the 32-bit view and in the plain one.
const std::string kHead = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
// Both sections end in a blank line, which the no-final-line-break case cuts off with substr.
const std::string kGameSection =
    "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n"
    "\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n\n";
const std::string kPlainSection = "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n"
                                  "\"HardDriveRootPath\"=\"C:\\\\Plain\"\n\n";

// Many sections of another program before and after, as in a prefix in use.
std::string Filler(const std::string& under, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "[" + under + "\\\\Key" + std::to_string(i) +
                "] 1700000000\n#time=1\n\"Name\"=\"[not a section]\"\n"
                "\"Bin\"=hex:00,01,\\\n  5b,5d\n@=\"v\"\n\n";
    }
    return text;
}

} // namespace

// The scan goes from section line to section line; what lies between, and where the key's section is,
// must not matter.
TEST(Registry, TheKeysSectionIsFoundWhereverItStands) {
    TempDir prefix;
    const struct {
        const char* what;
        std::string text;
        const char* value;
    } cases[] = {
        {"in Wine's order",
         kHead + Filler("Software\\\\Classes", 300) + kPlainSection + kGameSection + Filler("System", 300),
         "C:\\Games\\MCM2"},
        {"added at the end by a tool",
         kHead + Filler("Software\\\\Classes", 300) + Filler("System", 300) + kGameSection,
         "C:\\Games\\MCM2"},
        {"redirected key before the plain one", kHead + kGameSection + Filler("System", 50) + kPlainSection,
         "C:\\Games\\MCM2"},
        {"plain key only, last", kHead + Filler("System", 300) + kPlainSection, "C:\\Plain"},
        {"a first section without the value",
         kHead + Filler("A", 3) +
             "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\"
             "Motocross Madness 2] 1\n\"Other\"=\"x\"\n\n" +
             Filler("B", 3) + kGameSection,
         "C:\\Games\\MCM2"},
        {"no final line break", kHead + Filler("A", 3) + kGameSection.substr(0, kGameSection.size() - 2),
         "C:\\Games\\MCM2"},
        {"no key", kHead + Filler("Software\\\\Classes", 300), ""},
        {"only the head", kHead, ""},
    };
    for (const auto& c : cases) {
        WriteText(prefix.Path() / "system.reg", c.text);
        EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), c.value) << c.what;
    }
}

namespace {

// Sections as Wine writes them, keys in order, padded so that their text sorts as their number does.
std::string SortedFiller(const std::string& under, int count) {
    std::string text;
    char number[16];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%06d", i);
        text += "[" + under + "\\\\Key" + number +
                "] 1700000000\n#time=1da1b2c3d4e5f60\n@=\"some class\"\n\"ThreadingModel\"=\"Both\"\n"
                "\"Data\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
                "  17,18,19\n\n";
    }
    return text;
}

} // namespace

// A registry of several megabytes is looked up through Wine's order of keys; a key a tool appended at the
// end, out of that order, is still found, and so is the plain key when the redirected one lacks the value.
TEST(Registry, ABigRegistryInWinesOrderIsLookedUpWhereverTheKeyIs) {
    // Each file must exceed 1 MiB. With the key absent from the 32-bit view the plain section
    // answers, and when it lacks the value the result is empty rather than anything from another
    // section.
    TempDir prefix;
    const std::string plainWithout = "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n"
                                     "\"Other\"=\"x\"\n\n";
    const std::string classes = SortedFiller("Software\\\\Classes", 12000);
    const std::string wowClasses = SortedFiller("Software\\\\Wow6432Node\\\\Classes", 4000);
    const std::string system = SortedFiller("System\\\\CurrentControlSet\\\\Services", 6000);
    const struct {
        const char* what;
        std::string text;
        const char* value;
    } cases[] = {
        {"both views, in order", kHead + classes + kPlainSection + wowClasses + kGameSection + system,
         "C:\\Games\\MCM2"},
        {"the 32-bit view only", kHead + classes + wowClasses + kGameSection + system, "C:\\Games\\MCM2"},
        {"the plain key only", kHead + classes + kPlainSection + wowClasses + system, "C:\\Plain"},
        {"the plain key without the value", kHead + classes + plainWithout + wowClasses + system, ""},
        {"appended at the end", kHead + classes + wowClasses + system + kGameSection, "C:\\Games\\MCM2"},
        {"no key", kHead + classes + wowClasses + system, ""},
        {"the first section", kHead + kGameSection + system, "C:\\Games\\MCM2"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.text.size(), 1u << 20) << c.what;
        WriteText(prefix.Path() / "system.reg", c.text);
        EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), c.value) << c.what;
    }
    // The 64-bit program's view.
    WriteText(prefix.Path() / "system.reg",
              kHead + classes + kPlainSection + wowClasses + kGameSection + system);
    // With false, the plain section answers although the Wow6432Node one holds a different value.
    EXPECT_EQ(Registry(prefix.Path(), false).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Plain");
}

// The rule the Windows build reads the real registry by: the 32-bit view first, then the plain key, so a
// key that stands in one view only is found either way.
TEST(Registry, AKeyInOneViewOnlyIsFoundInA64BitPrefix) {
    // Each file holds just one of the two sections, which also ends the file.
    const std::string header =
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    const std::string value = " 1700000000\n\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n";
    for (const std::string& key :
         {std::string("[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2]"),
          std::string("[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2]")}) {
        TempDir prefix;
        WriteText(prefix.Path() / "system.reg", header + key + value);
        EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Games\\MCM2")
            << key;
    }
}
