#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zvr::platform {

// The operating system's version as Windows' extended version query reports it.
struct OsVersionInfo {
    std::uint32_t Major = 0;
    std::uint32_t Minor = 0;
    std::uint32_t Build = 0;
    std::uint32_t PlatformId = 0;
    std::string ServicePack; // ANSI, at most 127 bytes
};

// Windows NT's platform identifier; a Linux host reports itself as one.
inline constexpr std::uint32_t kPlatformWin32NT = 2;

// On Linux: the kernel release from uname, its first three numbers as major,
// minor and build ("6.1.0-18-amd64" gives 6, 1, 0; a missing number is 0),
// platform identifier 2 and no service-pack text. Nothing when the query fails.
std::optional<OsVersionInfo> GetOsVersion();

// The mapping of a kernel release text; nothing when it does not start with a number.
std::optional<OsVersionInfo> OsVersionFromRelease(std::string_view release);

// "major.minor.build.platform (service pack)", e.g. "6.1.0.2 ()".
std::string OsVersionText(const OsVersionInfo& version);

} // namespace zvr::platform
