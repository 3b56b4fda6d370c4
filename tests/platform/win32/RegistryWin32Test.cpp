// HKEY_LOCAL_MACHINE on Windows: the game's installer (a 32-bit program) wrote its key where 32-bit
// programs see it, so a key written only into the 32-bit view must be found, and only there.
#include "platform/Registry.h"

#include <gtest/gtest.h>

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
    ~RegistryView() override { Reg("delete \"HKLM\\" + key + "\" /f /reg:32"); }

    static int Reg(const std::string& arguments) { return std::system(("reg " + arguments + " >NUL 2>&1").c_str()); }

    std::string key;
};

} // namespace

TEST_F(RegistryView, KeyWrittenIntoThe32BitViewIsFoundThroughIt) {
    ASSERT_EQ(Reg("add \"HKLM\\" + key + "\" /v HardDriveRootPath /t REG_SZ /d \"C:\\Games\\MCM2\" /f /reg:32"), 0);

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
