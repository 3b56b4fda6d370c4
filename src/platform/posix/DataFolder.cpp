/*
 * Decides where the program keeps data on POSIX. User data goes under $XDG_DATA_HOME, else
 * ~/.local/share. A program installed under /usr keeps its data folder there too, creating it and
 * copying in an older settings file. Any other install keeps its data beside the program.
 */
#include "platform/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsFile = "ZVRMCM2R.INI";

bool InstalledBySystem(const fs::path& programFolder) {
    const std::string folder = programFolder.lexically_normal().string();
    return folder == "/usr" || folder.starts_with("/usr/");
}

fs::path DataHome() {
    // A relative XDG_DATA_HOME is ignored, and HOME decides instead.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
        return data;
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share";
    }
    // With neither variable set, UserDataFolder returns an empty path and ProgramDataFolder falls
    // back to the program folder.
    return {};
}

} // namespace

fs::path UserDataFolder() {
    const fs::path home = DataHome();
    return home.empty() ? fs::path() : home / "zvrmcm2r";
}

fs::path ProgramDataFolder(const fs::path& programFolder) {
    if (!InstalledBySystem(programFolder)) {
        return programFolder;
    }
    return ProgramDataFolder(programFolder, DataHome());
}

fs::path ProgramDataFolder(const fs::path& programFolder, const fs::path& dataHome) {
    if (dataHome.empty()) {
        return programFolder;
    }
    const fs::path folder = dataHome / "zvrmcm2r";
    std::error_code error;
    fs::create_directories(folder, error);
    // If the folder cannot be created, or exists as something other than a folder, data stays in
    // the program folder.
    if (error || !fs::is_directory(folder, error)) {
        return programFolder;
    }
    const fs::path settings = folder / kSettingsFile;
    const fs::path older = programFolder / kSettingsFile;
    // The copy happens only while no settings file exists yet. A failed copy is ignored, and the
    // new folder is returned anyway.
    if (!fs::exists(settings, error) && fs::is_regular_file(older, error)) {
        fs::copy_file(older, settings, fs::copy_options::skip_existing, error);
    }
    return folder;
}

} // namespace zvr::platform
