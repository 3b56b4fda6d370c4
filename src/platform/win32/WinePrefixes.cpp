#include "platform/WinePrefixes.h"

namespace zvr::platform {

// Windows has no prefixes: the game is found through the system's own registry.
PrefixSearchRoots PrefixSearchRoots::FromEnvironment() {
    return {};
}

bool HostUsesWinePrefixes() {
    return false;
}

std::vector<WinePrefixPlace> ListWinePrefixes(const PrefixSearchRoots&) {
    return {};
}

std::vector<std::string> WinePrefixPlaceNames(const PrefixSearchRoots&) {
    return {};
}

} // namespace zvr::platform
