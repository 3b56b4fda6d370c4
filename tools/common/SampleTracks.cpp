#include "common/SampleTracks.h"

#include <zlib.h>

namespace zvr {

const std::vector<SampleTrack>& SampleTracks() {
    static const std::vector<SampleTrack> tracks = {
        {"NATIONAL", "DustBowl.ENV", 412'672, 101, "Dust Bowl Nationals", true},
        {"NATIONAL", "RiverBend.env", 97'311, 102, "River Bend", true},
        {"NATIONAL", "PINECREST.ENV", 655'360, 103, "Pine Crest MX", true},
        {"NATIONAL", "RedClayCanyon.ENV", 231'007, 104, "Red Clay Canyon", true},
        // Freshly downloaded: the league has not numbered it yet, so the site answers "N/A".
        {"NATIONAL", "Frostbite.ENV", 48'213, -1, "", true},
        // Known to the league and installed by other members, not by the sample game.
        {"NATIONAL", "SandpitSummit.ENV", 301'117, 105, "Sandpit Summit", false},
        {"SX", "Arena66.ENV", 143'360, 201, "Arena 66 Supercross", true},
        {"SX", "NightRide.ENV", 88'001, 202, "Night Ride SX", true},
        {"SX", "SteelCity.ENV", 176'128, -1, "", true},
    };
    return tracks;
}

std::string SampleTrackBytes(const SampleTrack& track) {
    std::string bytes;
    bytes.reserve(track.Size);
    bytes = "ENV1" + track.FileName;
    bytes.resize(64 < track.Size ? 64 : track.Size, '\0');
    // A height field: a slow random walk, seeded by the name, so different tracks never share a checksum.
    std::uint32_t state = 2166136261u;
    for (const char c : track.FileName) {
        state = (state ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    std::uint8_t height = 128;
    while (bytes.size() < track.Size) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        height = static_cast<std::uint8_t>(height + static_cast<int>(state % 5) - 2);
        bytes.push_back(static_cast<char>(height));
    }
    return bytes;
}

std::uint32_t SampleTrackCrc(const SampleTrack& track) {
    const std::string bytes = SampleTrackBytes(track);
    // zlib's CRC-32, not the recorder's: the two must agree on every sample track.
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string SampleTrackStem(const SampleTrack& track) {
    return track.FileName.substr(0, track.FileName.rfind('.'));
}

} // namespace zvr
