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

// The rule the Windows build reads the real registry by: the 32-bit view first, then the plain key, so a
// key that stands in one view only is found either way.
TEST(Registry, AKeyInOneViewOnlyIsFoundInA64BitPrefix) {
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
