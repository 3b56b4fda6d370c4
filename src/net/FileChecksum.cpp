/*
 * Computes a file's CRC-32 and its size as a signed 32-bit value through the platform file layer.
 * Each path overload opens the file and hands the open reader to its reader overload.
 */
#include "net/FileChecksum.h"

#include "net/HeldText.h"
#include "platform/FileSystem.h"

#include <limits>
#include <vector>

namespace zvr {

namespace {

constexpr std::size_t kBlockSize = 32'000;
// Returned for a missing file and for an empty one alike.
constexpr std::uint32_t kNoChecksum = 0xFFFFFFFF;

constexpr HeldText kFileNotFound{"File not found: "};

} // namespace

// Fills digits from the right, four bits at a time. For example, 0x1A becomes "0000001A".
std::string Hex8(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
        value >>= 4;
    }
    return text;
}

std::uint32_t FileCrc32(const platform::FileSystem& fs, const std::string& path,
                        const TShowStatus& showStatus) {
    // Only the missing-file case reports a status. An unreadable file is left to OpenRead.
    if (!fs.FileExists(path)) {
        showStatus(kFileNotFound.Reveal() + path, TSeverity::Warning);
        return kNoChecksum;
    }
    platform::FileReader file = fs.OpenRead(path);
    return FileCrc32(file);
}

std::uint32_t FileCrc32(platform::FileReader& file) {
    // A size of zero or less returns before any read.
    if (file.Size() <= 0) {
        return kNoChecksum;
    }
    std::vector<std::uint8_t> block(kBlockSize);
    // The register starts at all ones and is inverted at the end. The loop stops when Read returns
    // 0 bytes.
    std::uint32_t reg = 0xFFFFFFFF;
    while (const std::size_t n = file.Read(block.data(), block.size())) {
        reg = Crc32Update(reg, block.data(), n);
    }
    return reg ^ 0xFFFFFFFF;
}

std::int32_t FileSizeOf(const platform::FileSystem& fs, const std::string& path) {
    return FileSizeOf(fs.OpenRead(path), path);
}

std::int32_t FileSizeOf(const platform::FileReader& file, const std::string& path) {
    const std::int64_t size = file.Size();
    // Wrapping into a negative or small size would pass for another file.
    if (size > std::numeric_limits<std::int32_t>::max()) {
        throw platform::EFileError("File \"" + path + "\" is too large: " + std::to_string(size) + " bytes");
    }
    return static_cast<std::int32_t>(size);
}

} // namespace zvr
