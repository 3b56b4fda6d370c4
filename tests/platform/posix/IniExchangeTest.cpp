// The settings file the Windows build wrote (win32/IniExchangeTest.cpp, run under Wine by the test
// command, which hands the file over in $ZVR_INI_EXCHANGE): the Linux build reads every value back, and
// writing the same settings itself gives the same bytes.
#include "platform/FileTestSupport.h"
#include "platform/IniExchange.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zvr;

TEST(IniExchange, LinuxReadsTheFileTheWindowsBuildWrote) {
    const char* exchange = std::getenv("ZVR_INI_EXCHANGE");
    if (exchange == nullptr || *exchange == '\0') {
        GTEST_SKIP() << "no file from the Windows build (scripts/test.sh runs this after the Windows tests)";
    }
    platform::FileSystem files{platform::PathMap(test::TempPrefix().Path())};
    const platform::IniFile fromWindows(files, exchange);
    ASSERT_TRUE(files.FileExists(exchange));
    for (const test::IniEntry& entry : test::ExchangeSettings()) {
        EXPECT_EQ(fromWindows.GetPrivateProfileString(entry.Section, entry.Key, "-"), entry.Value) << entry.Key;
    }

    test::TempDir folder;
    const std::string ours = (folder.Path() / "ZVRMCM2R.INI").string();
    test::WriteExchangeSettings(platform::IniFile(files, ours));
    EXPECT_EQ(test::ReadHostFile(ours), test::ReadHostFile(exchange));
}
