#pragma once

#include <filesystem>

namespace zvr {

// RES\BIKE.RES as the recorder checksums it: longer than the threshold, without the opt-out signature, with
// a stretch of data from the checksum's start offset and the end marker behind it, then trailing data.
// The file is sparse: only the pieces that matter hold bytes, so its 11 MB cost next to nothing on disk.
void WriteBikeResource(const std::filesystem::path& hostPath);

} // namespace zvr
