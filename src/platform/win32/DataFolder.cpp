#include "platform/DataFolder.h"

#include <cstdlib>

namespace zvr::platform {

namespace fs = std::filesystem;

// On Windows the installer puts the program into the user's own %LOCALAPPDATA%\Programs\zvrmcm2r, a
// folder the user may write: the program keeps its files beside itself there, as it always did.
fs::path ProgramDataFolder(const fs::path& programFolder) {
    return programFolder;
}

fs::path UserDataFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    return local != nullptr && *local != L'\0' ? fs::path(local) / L"zvrmcm2r" : fs::path();
}

fs::path ProgramDataFolder(const fs::path& programFolder, const fs::path& /*dataHome*/) {
    return programFolder;
}

} // namespace zvr::platform
