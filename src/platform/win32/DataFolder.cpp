#include "platform/DataFolder.h"

namespace zvr::platform {

namespace fs = std::filesystem;

// On Windows the installer puts the program into the user's own %LOCALAPPDATA%\Programs\zvrmcm2r, a
// folder the user may write: the program keeps its files beside itself there, as it always did.
fs::path ProgramDataFolder(const fs::path& programFolder) {
    return programFolder;
}

fs::path ProgramDataFolder(const fs::path& programFolder, const fs::path& /*dataHome*/) {
    return programFolder;
}

} // namespace zvr::platform
