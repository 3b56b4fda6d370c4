/*
 * Reads the kernel release string from uname and hands it to OsVersionFromRelease, giving nothing
 * when uname fails.
 */
#include "platform/OsVersion.h"

#include <sys/utsname.h>

namespace zvr::platform {

std::optional<OsVersionInfo> GetOsVersion() {
    utsname name{};
    if (uname(&name) != 0) {
        return std::nullopt;
    }
    return OsVersionFromRelease(name.release);
}

} // namespace zvr::platform
