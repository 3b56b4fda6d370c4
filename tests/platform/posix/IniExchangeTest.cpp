// The settings file the Windows build wrote (win32/IniExchangeTest.cpp, run under Wine by the test
// command, which hands the file over in $ZVR_INI_EXCHANGE): the Linux build reads every value back byte
// for byte, and the settings it writes itself read back the same. (The files need not be equal: Wine's
// private-profile writer leaves out the blank line our writer puts before a new section.)
#include "platform/IniExchange.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zvr;

TEST(IniExchange, LinuxReadsTheFileTheWindowsBuildWrote) {
    const char* exchange = std::getenv("ZVR_INI_EXCHANGE");
    if (exchange == nullptr || *exchange == '\0') {
        GTEST_SKIP() << "no file from the Windows build (scripts/test.sh runs this after the Windows tests)";
    }
    platform::FileSystem files{platform::PathMap(test::WinePrefix().Path())};
    const platform::IniFile fromWindows(files, exchange);
    ASSERT_TRUE(files.FileExists(exchange));
    for (const test::IniEntry& entry : test::ExchangeSettings()) {
        EXPECT_EQ(fromWindows.GetPrivateProfileString(entry.Section, entry.Key, "-"), entry.Value)
            << entry.Key;
    }

    test::TempDir folder;
    const std::string ours = (folder.Path() / "ZVRMCM2R.INI").string();
    const platform::IniFile fromLinux(files, ours);
    test::WriteExchangeSettings(fromLinux);
    for (const test::IniEntry& entry : test::ExchangeSettings()) {
        EXPECT_EQ(fromLinux.GetPrivateProfileString(entry.Section, entry.Key, "-"),
                  fromWindows.GetPrivateProfileString(entry.Section, entry.Key, "-"))
            << entry.Key;
    }
    EXPECT_EQ(fromLinux.GetPrivateProfileSectionKeys("OPTIONS"),
              fromWindows.GetPrivateProfileSectionKeys("OPTIONS"));
}
