/*
 * Returns this process's executable path read from /proc/self/exe, or an empty path when the link
 * cannot be read.
 */
#include "platform/SelfPath.h"

#include <system_error>

namespace zvr::platform {

std::filesystem::path SelfExecutablePath() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return path;
}

} // namespace zvr::platform
