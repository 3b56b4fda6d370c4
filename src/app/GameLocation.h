#pragma once

#include "platform/WinePrefixes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// Where the game is installed: on Linux the Wine prefix whose registry names the game's folder, on Windows
// the system's own registry (no prefix).
struct TGamePlace {
    std::filesystem::path Prefix; // empty on Windows
    std::string GameDir;          // as the registry names it: "C:\Games\MCM2"
    // For the status line, ANSI: "the Lutris prefix ~/Games/mcm2".
    std::string Where;
    // For the Setup panel's list, ANSI: "Lutris: ~/Games/mcm2".
    std::string Label = {};
};

// The game's registry key and value, and the file whose presence proves the installation.
inline constexpr const char* kGameKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2";
inline constexpr const char* kGameValue = "HardDriveRootPath";
inline constexpr const char* kGameProof = "\\mcm2.exe";

// The game's folder as the prefix's registry names it (the 32-bit view first, then the plain key), when
// that folder holds mcm2.exe; nothing otherwise. On Windows the prefix is not used and the system's
// registry answers.
std::optional<std::string> GameDirInPrefix(const std::filesystem::path& prefix);

// Every prefix of the places members' tools keep them in (platform/WinePrefixes.h) that holds the game,
// in the order of the places. Each prefix's registry is read for the one key only.
std::vector<TGamePlace> FindGameInPrefixes(const platform::PrefixSearchRoots& roots);

// "the Lutris prefix ~/Games/mcm2", ANSI.
std::string DescribePrefix(const std::string& sourceName, const std::filesystem::path& prefix,
                           const std::filesystem::path& home);

} // namespace zvr
