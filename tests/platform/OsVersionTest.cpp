/*
 * Tests OsVersionFromRelease, which turns a kernel release string into major, minor and build
 * numbers. It also tests OsVersionText, which prints a version as four dotted numbers with the
 * service pack in parentheses, and GetOsVersion for the running host.
 */
#include "platform/OsVersion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace zvr::platform {
namespace {

TEST(OsVersion, MapsKernelReleases) {
    const struct {
        const char* release;
        const char* text;
    } cases[] = {
        {"6.1.0-18-amd64", "6.1.0.2 ()"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15.153.2 ()"},
        {"6.8.0-rc1", "6.8.0.2 ()"},
        {"4.19", "4.19.0.2 ()"},
        {"3.", "3.0.0.2 ()"},
        {"6", "6.0.0.2 ()"},
        {"4294967295.1.2", "4294967295.1.2.2 ()"},
    };
    for (const auto& c : cases) {
        const auto version = OsVersionFromRelease(c.release);
        ASSERT_TRUE(version) << c.release;
        EXPECT_EQ(OsVersionText(*version), c.text) << c.release;
    }
    for (const char* release : {"", "linux", "-6.1", "4294967296.0.0"}) {
        EXPECT_FALSE(OsVersionFromRelease(release)) << release;
    }
}

TEST(OsVersion, ThisHostsKernel) {
    std::ifstream file("/proc/sys/kernel/osrelease");
    std::string release;
    ASSERT_TRUE(std::getline(file, release));
    const auto expected = OsVersionFromRelease(release);
    const auto version = GetOsVersion();
    ASSERT_TRUE(version);
    ASSERT_TRUE(expected);
    EXPECT_EQ(OsVersionText(*version), OsVersionText(*expected));
    EXPECT_EQ(version->PlatformId, kPlatformWin32NT);
    EXPECT_GE(version->Major, 2u);
}

TEST(OsVersion, ServicePackTextEndsAtItsFieldOrFirstNul) {
    // The text stops at the first NUL and after 127 characters, so 200 x's print as 127.
    OsVersionInfo version{5, 1, 2600, 2, "Service Pack 3"};
    EXPECT_EQ(OsVersionText(version), "5.1.2600.2 (Service Pack 3)");
    version.ServicePack = std::string("SP1\0junk", 8);
    EXPECT_EQ(OsVersionText(version), "5.1.2600.2 (SP1)");
    version.ServicePack = std::string(200, 'x');
    EXPECT_EQ(OsVersionText(version), "5.1.2600.2 (" + std::string(127, 'x') + ")");
}

} // namespace
} // namespace zvr::platform
