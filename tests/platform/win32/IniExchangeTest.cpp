// The settings file as the Windows build writes it, through the system's private-profile functions; the
// Linux build reads the same file back (posix/IniExchangeTest.cpp).
#include "platform/IniExchange.h"
#include "platform/Charset.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace zvr;

TEST(IniExchange, WindowsWritesTheSettingsAndReadsThemBack) {
    test::TempDir folder;
    platform::FileSystem files{platform::PathMap({})};
    const std::filesystem::path file = folder.Path() / "ZVRMCM2R.INI";
    platform::IniFile ini(files, platform::Utf8ToAnsi(file.string()));
    test::WriteExchangeSettings(ini);

    for (const test::IniEntry& entry : test::ExchangeSettings()) {
        EXPECT_EQ(ini.GetPrivateProfileString(entry.Section, entry.Key, "-"), entry.Value) << entry.Key;
    }
    EXPECT_EQ(ini.GetPrivateProfileSectionKeys("OPTIONS"),
              (std::vector<std::string>{"Profile", "Password", "Tourney", "MemberCheck"}));

    // Handed to the Linux build by the test command.
    if (const char* exchange = std::getenv("ZVR_INI_EXCHANGE"); exchange && *exchange) {
        std::filesystem::copy_file(file, exchange, std::filesystem::copy_options::overwrite_existing);
    }
}
