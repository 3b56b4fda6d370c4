#pragma once

#include <filesystem>
#include <string>

namespace zvr {

// Where the sample game went.
struct SampleGame {
    std::string GameDir;               // as the program sees it (the registry's HardDriveRootPath)
    std::filesystem::path HostGameDir; // the same folder on the host
};

// The game's registry key and value, as the program looks them up under HKEY_LOCAL_MACHINE.
constexpr const char* kGameRegistryKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2";
constexpr const char* kGameRegistryValue = "HardDriveRootPath";
// Where the sample game installs itself, as a retail install on 64-bit Windows would.
constexpr const char* kSampleGameDir = "C:\\Program Files (x86)\\Microsoft Games\\Motocross Madness 2";

// Installs the sample game into a Wine prefix (made when missing): the registry value, mcm2.exe, the
// profiles Speedy and Rookie, the installed sample tracks in TERAFORM\NATIONAL and TERAFORM\SX (and the
// other, empty, type folders) and RES\BIKE.RES. An existing prefix keeps its other registry keys and files;
// the game's files are written afresh. No high-score files: the game writes those after a race.
// Failures raise std::runtime_error or std::filesystem::filesystem_error.
SampleGame WriteSampleGame(const std::filesystem::path& prefix);

} // namespace zvr
