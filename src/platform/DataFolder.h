#pragma once

#include <filesystem>

namespace zvr::platform {

// Where the program keeps its settings, log and record pages.
//
// A copy the user put in a folder of their own (unpacked from the zip, or installed for the current
// user under %LOCALAPPDATA%\Programs on Windows) keeps them beside itself, as it always has. A copy
// the system's package manager installed (under /usr on Linux) cannot write there: it keeps them in
// the user's data folder, $XDG_DATA_HOME/zvrmcm2r (else ~/.local/share/zvrmcm2r), made on first start.
// The settings file of an older copy beside the program (ZVRMCM2R.INI) is taken over once, when the
// data folder has none yet. Falls back to the program's folder when no data folder can be made.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& programFolder);

// The user's own data folder for the program ($XDG_DATA_HOME/zvrmcm2r, else ~/.local/share/zvrmcm2r;
// %LOCALAPPDATA%\zvrmcm2r on Windows), whether or not the program keeps its files there; not made here.
// Empty when the system names none.
std::filesystem::path UserDataFolder();

// The rule on its own, for tests: the data folder under dataHome for a program in programFolder.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& dataHome);

} // namespace zvr::platform
