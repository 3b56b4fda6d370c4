#include "platform/PathMap.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

namespace fs = std::filesystem;

// On Windows there is no prefix: a Windows path is itself, and the file system already matches names
// without regard to case.
PathMap::PathMap(fs::path prefix) : prefix_(std::move(prefix)) {}

fs::path PathMap::DefaultPrefix() {
    return {};
}

bool PathMap::HasDriveLetter(const std::string& path) {
    if (path.size() < 2 || path[1] != ':') {
        return false;
    }
    char c = path[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

fs::path PathMap::ToHost(const std::string& path) const {
    return path.empty() ? fs::path(".") : win32::HostPathOf(path);
}

} // namespace zvr::platform
