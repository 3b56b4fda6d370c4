// HKEY_LOCAL_MACHINE on Windows: the game's installer (a 32-bit program) wrote its key where 32-bit
// programs see it, so a key written only into the 32-bit view must be found; a key only in the plain
// (64-bit) view is found after it, as the Linux build reads a prefix's system.reg.
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <random>
#include <string>

using zvr::platform::Registry;

namespace {

// A key of its own under HKLM\Software, written and removed through the system's reg tool.
class RegistryView : public ::testing::Test {
  protected:
    RegistryView() {
        std::random_device random;
        key = "Software\\ZvrRegistryTest" + std::to_string(random());
    }
    ~RegistryView() override {
        Reg("delete \"HKLM\\" + key + "\" /f /reg:32");
        Reg("delete \"HKLM\\" + key + "\" /f /reg:64");
    }

    static int Reg(const std::string& arguments) {
        return std::system(("reg " + arguments + " >NUL 2>&1").c_str());
    }

    std::string key;
};

} // namespace

TEST_F(RegistryView, KeyWrittenIntoThe32BitViewIsFoundThroughIt) {
    ASSERT_EQ(
        Reg("add \"HKLM\\" + key + "\" /v HardDriveRootPath /t REG_SZ /d \"C:\\Games\\MCM2\" /f /reg:32"), 0);

    EXPECT_EQ(Registry({}).ReadString(key, "HardDriveRootPath"), "C:\\Games\\MCM2");
    EXPECT_EQ(Registry({}).ReadString(key, "hardDRIVErootpath"), "C:\\Games\\MCM2");
    EXPECT_EQ(Registry({}).ReadString(key, "Missing"), "");
    // A 64-bit program that did not ask for the 32-bit view would not see it.
    EXPECT_EQ(Registry({}, false).ReadString(key, "HardDriveRootPath"), "");
}

TEST_F(RegistryView, DefaultValueAndNonTextValues) {
    ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /ve /d \"default text\" /f /reg:32"), 0);
    ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /v Count /t REG_DWORD /d 7 /f /reg:32"), 0);
    ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /v Path /t REG_EXPAND_SZ /d \"C:\\Games\\x\" /f /reg:32"), 0);

    EXPECT_EQ(Registry({}).ReadString(key, ""), "default text");
    EXPECT_EQ(Registry({}).ReadString(key, "@"), "default text");
    EXPECT_EQ(Registry({}).ReadString(key, "Count"), "");
    EXPECT_EQ(Registry({}).ReadString(key, "Path"), "C:\\Games\\x");
    EXPECT_EQ(Registry({}).ReadString(key + "\\Missing", "Path"), "");
}

TEST_F(RegistryView, The32BitViewFirstThenThePlainKey) {
    struct Case {
        const char* views; // where the value is written: "32", "64" or both
        const char* found;
    } cases[] = {
        {"32", "C:\\Games\\x86"},
        {"64", "C:\\Games\\x64"},
        {"32 64", "C:\\Games\\x86"},
    };
    for (const Case& c : cases) {
        Reg("delete \"HKLM\\" + key + "\" /f /reg:32");
        Reg("delete \"HKLM\\" + key + "\" /f /reg:64");
        for (const std::string view : {"32", "64"}) {
            if (std::string(c.views).find(view) != std::string::npos) {
                const std::string folder = view == "32" ? "C:\\Games\\x86" : "C:\\Games\\x64";
                ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /v HardDriveRootPath /t REG_SZ /d \"" + folder +
                              "\" /f /reg:" + view),
                          0);
            }
        }
        EXPECT_EQ(Registry({}).ReadString(key, "HardDriveRootPath"), c.found) << c.views;
    }
    // An empty value in the 32-bit view gives way to the plain key's, as a missing one does.
    ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /v HardDriveRootPath /t REG_SZ /d \"\" /f /reg:32"), 0);
    EXPECT_EQ(Registry({}).ReadString(key, "HardDriveRootPath"), "C:\\Games\\x64");
}

TEST_F(RegistryView, AFolderWithLettersBeyondAsciiIsReadInTheProgramsText) {
    // Written through the wide call: the system's code page plays no part in what is stored.
    const std::wstring wideKey(key.begin(), key.end());
    const std::wstring folder = L"C:\\Spiele\\M\u00fcller";
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    const LONG written =
        RegSetValueExW(opened, L"HardDriveRootPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                       static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
    ASSERT_EQ(written, ERROR_SUCCESS);

    EXPECT_EQ(Registry({}).ReadString(key, "HardDriveRootPath"), "C:\\Spiele\\M\xFCller");
}
