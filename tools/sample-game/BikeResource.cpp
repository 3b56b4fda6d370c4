#include "sample-game/BikeResource.h"

#include "common/GameLayout.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace zvr {

namespace fs = std::filesystem;
namespace layout = game_layout;

namespace {

// The checksummed stretch ends in the second 32,000-byte block the recorder reads, so the scan has to go
// past its first block.
constexpr std::size_t kRangeData = 40'000;
constexpr std::size_t kTrailer = 7'992;

std::string BikeData(std::size_t size, std::uint32_t seed) {
    std::string data(size, '\0');
    std::uint32_t state = seed;
    for (auto& byte : data) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return data;
}

// The marker may appear only where we put it: the recorder stops at its first occurrence.
void ClearMarkers(std::string& data) {
    const std::string marker(layout::BikeResEndMarker.begin(), layout::BikeResEndMarker.end());
    for (std::size_t at = data.find(marker); at != std::string::npos; at = data.find(marker, at)) {
        data[at] = static_cast<char>(~static_cast<unsigned char>(data[at]));
    }
}

} // namespace

void WriteBikeResource(const fs::path& hostPath) {
    std::string range = BikeData(kRangeData, 0x5EEDB1CEu);
    ClearMarkers(range);
    range.append(layout::BikeResEndMarker.begin(), layout::BikeResEndMarker.end());
    range += BikeData(kTrailer, 0x7A11u);

    const auto start = static_cast<std::uintmax_t>(layout::BikeResRangeStart);
    fs::create_directories(hostPath.parent_path());
    {
        std::ofstream create(hostPath, std::ios::binary | std::ios::trunc);
        if (!create) {
            throw std::runtime_error("Cannot write " + hostPath.string());
        }
    }
    fs::resize_file(hostPath, start + range.size());
    std::fstream out(hostPath, std::ios::binary | std::ios::in | std::ios::out);
    // A resource header of our own: anything but the signature at its offset.
    out << "MCM2RES";
    out.seekp(static_cast<std::streamoff>(start));
    out.write(range.data(), static_cast<std::streamsize>(range.size()));
    if (!out.flush()) {
        throw std::runtime_error("Cannot write " + hostPath.string());
    }
}

} // namespace zvr
