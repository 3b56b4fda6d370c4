/*
 * Lays out a minimal installed game inside a Wine prefix on the host file system. WriteSampleGame
 * makes sure drive C exists and records the game folder in the registry. It then writes through
 * PathMap: the executable, two profiles, the six track type folders, the installed sample tracks
 * and BIKE.RES. Each run overwrites these files.
 */
#include "sample-game/SampleGame.h"

#include "common/SampleTracks.h"
#include "platform/PathMap.h"
#include "sample-game/BikeResource.h"
#include "sample-game/SampleProfile.h"
#include "sample-game/WineRegistryFile.h"

#include <fstream>
#include <stdexcept>

namespace zvr {

namespace fs = std::filesystem;

namespace {

// Parent folders are created first. A failed open or write shows up only when flush fails.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw std::runtime_error("Cannot write " + path.string());
    }
}

// The game's executable is only checked for and checksummed, never run: an "MZ" stub with fixed contents.
std::string GameExecutable() {
    // Bytes 2 to 63 stay zero, and the rest come from a generator with a fixed seed, so the file
    // and its checksum are the same on every run.
    std::string bytes = "MZ";
    bytes.resize(96 * 1024, '\0');
    std::uint32_t state = 0x4D434D32u; // "MCM2"
    for (std::size_t i = 64; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Wine reaches C: through dosdevices/c:, which points at drive_c in a fresh prefix.
void EnsureDriveC(const fs::path& prefix) {
    fs::create_directories(prefix / "dosdevices");
    const fs::path link = prefix / "dosdevices" / "c:";
    // is_symlink also catches a dangling link, which exists reports as missing. Any existing entry
    // is left untouched.
    if (fs::is_symlink(link) || fs::exists(link)) {
        return;
    }
    fs::create_directories(prefix / "drive_c");
    // The relative target resolves from dosdevices to the prefix's drive_c.
    fs::create_directory_symlink("../drive_c", link);
}

} // namespace

SampleGame WriteSampleGame(const fs::path& prefix) {
    EnsureDriveC(prefix);
    // The registry value is what RecordRace later reads to find the game folder.
    SetMachineString(prefix, kGameRegistryKey, kGameRegistryValue, kSampleGameDir);

    // GameDir keeps the program path, and the second field holds its host path.
    SampleGame game{kSampleGameDir, platform::PathMap(prefix).ToHost(kSampleGameDir)};
    const platform::PathMap paths(prefix);
    const auto host = [&](const std::string& relative) {
        return paths.ToHost(game.GameDir + "\\" + relative);
    };

    WriteHostFile(host("mcm2.exe"), GameExecutable());
    for (const SampleProfile& profile : {SpeedyProfile(), RookieProfile()}) {
        WriteHostFile(host("UI\\PROFILE\\" + profile.Name + "\\" + profile.Name + ".prf"),
                      ProfileBytes(profile));
    }
    for (const char* type : {"NATIONAL", "SX", "ENDURO", "TAG", "BAJA", "QUARRIES"}) {
        fs::create_directories(host(std::string("TERAFORM\\") + type));
    }
    for (const SampleTrack& track : SampleTracks()) {
        // Only tracks marked Installed get a file in their type folder.
        if (track.Installed) {
            WriteHostFile(host("TERAFORM\\" + track.Type + "\\" + track.FileName), SampleTrackBytes(track));
        }
    }
    WriteBikeResource(host("RES\\BIKE.RES"));
    return game;
}

} // namespace zvr
