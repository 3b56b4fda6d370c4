#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvr {

// The add-on tracks of the demo: the sample game installs those marked Installed, and the reference league
// site knows those with a Code, identified as the program identifies a track: by the CRC-32 of its .ENV file.
// The file contents are made up but fixed, so both tools agree on every checksum.
struct SampleTrack {
    std::string Type;     // track type folder: NATIONAL or SX
    std::string FileName; // the .ENV file's name as installed (letter case as a real download has it)
    std::size_t Size;     // bytes
    std::int32_t Code;    // the league's number; -1 for a track the league has not named yet
    std::string Name;     // the league's display name; empty when Code is -1
    bool Installed;       // whether the sample game carries it
};

const std::vector<SampleTrack>& SampleTracks();

// The .ENV file's bytes: a short header, then terrain-like data drawn from the file name.
std::string SampleTrackBytes(const SampleTrack& track);

// CRC-32 of SampleTrackBytes, what the program's FileCrc32 gives for the installed file.
std::uint32_t SampleTrackCrc(const SampleTrack& track);

// The file's stem (its name without the extension).
std::string SampleTrackStem(const SampleTrack& track);

} // namespace zvr
