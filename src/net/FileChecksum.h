#pragma once

#include "net/StatusSeverity.h"
#include "platform/Crc32.h"

#include <cstdint>
#include <functional>
#include <string>

namespace zvr::platform {
class FileReader;
class FileSystem;
} // namespace zvr::platform

namespace zvr {

// Checksums travel as exactly 8 upper-case hexadecimal digits.
std::string Hex8(std::uint32_t value);

// The CRC-32 of a whole file, read in 32,000-byte blocks with others free to
// read and write it. FFFFFFFF means no checksum: a missing file (reported by
// one status line ending in the path) or an empty one (silently). A file that
// exists but cannot be read raises platform::EFileError.
std::uint32_t FileCrc32(const platform::FileSystem& fs, const std::string& path,
                        const TShowStatus& showStatus);

// The size taken from the open file. Raises platform::EFileError when it
// cannot be opened, and for a size beyond what the 32-bit result can hold.
std::int32_t FileSizeOf(const platform::FileSystem& fs, const std::string& path);

// The same two for a file already open (path names it in the error), read from where it stands: one opening
// serves a file's date, size and checksum.
std::uint32_t FileCrc32(platform::FileReader& file);
std::int32_t FileSizeOf(const platform::FileReader& file, const std::string& path);

} // namespace zvr
