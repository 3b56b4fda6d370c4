#include "platform/Registry.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using zvr::platform::Registry;
using zvr::test::TempDir;
using zvr::test::WriteText;

namespace {

const char* const kGameKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2";

std::string SystemReg(const std::string& arch) {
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

TEST(Registry, A32BitProgramInA64BitPrefixSeesWow6432NodeFirst) {
    TempDir prefix;
    WriteText(prefix.Path() / "system.reg", SystemReg("#arch=win64"));
    Registry registry(prefix.Path());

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
    EXPECT_EQ(registry.ReadString("software\\microsoft\\MICROSOFT GAMES\\motocross madness 2\\",
                                  "HardDriveRootPath"),
              "C:\\Program Files (x86)\\\"MCM2\"");
    EXPECT_EQ(registry.ReadString("SOFTWARE\\Microsoft\\Missing", "HardDriveRootPath"), "");
    EXPECT_EQ(Registry(prefix.Path(), false).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Games\\MCM2 64");
}

TEST(Registry, A32BitPrefixHasNoRedirection) {
    TempDir prefix;
    WriteText(prefix.Path() / "system.reg", SystemReg("#arch=win32"));
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "C:\\Games\\MCM2 64");
}

TEST(Registry, MissingOrForeignFilesReadEmpty) {
    TempDir prefix;
    EXPECT_EQ(Registry(prefix.Path() / "none").ReadString(kGameKey, "HardDriveRootPath"), "");
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "");
    WriteText(prefix.Path() / "system.reg", "REGEDIT4\n" + SystemReg(""));
    EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), "");
}

namespace {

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
    const std::string head =
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    const std::string game =
        "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n"
        "\"HardDriveRootPath\"=\"C:\\\\Games\\\\MCM2\"\n\n";
    const std::string plain = "[Software\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] 1\n"
                              "\"HardDriveRootPath\"=\"C:\\\\Plain\"\n\n";
    const struct {
        const char* what;
        std::string text;
        const char* value;
    } cases[] = {
        {"in Wine's order", head + Filler("Software\\\\Classes", 300) + plain + game + Filler("System", 300),
         "C:\\Games\\MCM2"},
        {"added at the end by a tool",
         head + Filler("Software\\\\Classes", 300) + Filler("System", 300) + game, "C:\\Games\\MCM2"},
        {"redirected key before the plain one", head + game + Filler("System", 50) + plain,
         "C:\\Games\\MCM2"},
        {"plain key only, last", head + Filler("System", 300) + plain, "C:\\Plain"},
        {"a first section without the value",
         head + Filler("A", 3) +
             "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\"
             "Motocross Madness 2] 1\n\"Other\"=\"x\"\n\n" +
             Filler("B", 3) + game,
         "C:\\Games\\MCM2"},
        {"no final line break", head + Filler("A", 3) + game.substr(0, game.size() - 2), "C:\\Games\\MCM2"},
        {"no key", head + Filler("Software\\\\Classes", 300), ""},
        {"only the head", head, ""},
    };
    for (const auto& c : cases) {
        WriteText(prefix.Path() / "system.reg", c.text);
        EXPECT_EQ(Registry(prefix.Path()).ReadString(kGameKey, "HardDriveRootPath"), c.value) << c.what;
    }
}
