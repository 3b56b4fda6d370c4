/*
 * Parses a kernel release text into up to three version numbers, and formats a version as dotted
 * text with its service-pack text in brackets.
 */
#include "platform/OsVersion.h"

namespace zvr::platform {

namespace {

// The version structure's service-pack field holds 128 characters with the NUL.
constexpr std::size_t kServicePackChars = 127;

} // namespace

std::optional<OsVersionInfo> OsVersionFromRelease(std::string_view release) {
    std::uint32_t numbers[3] = {0, 0, 0};
    std::size_t pos = 0;
    // At most three dot-separated numbers are read. A later number is taken only when a dot is
    // followed by a digit, so "6.1-rc" gives 6, 1, 0, and "6.1.0-18-amd64" stops at the hyphen.
    for (int index = 0; index < 3; ++index) {
        if (index > 0) {
            if (pos + 1 >= release.size() || release[pos] != '.' || release[pos + 1] < '0' ||
                release[pos + 1] > '9') {
                break;
            }
            ++pos;
        }
        if (pos >= release.size() || release[pos] < '0' || release[pos] > '9') {
            return std::nullopt; // no version number at all
        }
        std::uint64_t value = 0;
        while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(release[pos] - '0');
            // The bound is checked after each digit, so a number past 4294967295 makes the whole
            // text no version rather than wrapping.
            if (value > UINT32_MAX) {
                return std::nullopt;
            }
            ++pos;
        }
        numbers[index] = static_cast<std::uint32_t>(value);
    }
    OsVersionInfo info;
    info.Major = numbers[0];
    info.Minor = numbers[1];
    info.Build = numbers[2];
    info.PlatformId = kPlatformWin32NT;
    return info;
}

std::string OsVersionText(const OsVersionInfo& version) {
    std::string_view servicePack = version.ServicePack;
    // The text stops at the first NUL and is then cut to 127 bytes.
    servicePack = servicePack.substr(0, servicePack.find('\0'));
    servicePack = servicePack.substr(0, kServicePackChars);
    return std::to_string(version.Major) + "." + std::to_string(version.Minor) + "." +
           std::to_string(version.Build) + "." + std::to_string(version.PlatformId) + " (" +
           std::string(servicePack) + ")";
}

} // namespace zvr::platform
