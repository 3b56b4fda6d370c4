#pragma once

#include "net/StatusSeverity.h"
#include <functional>
#include <string>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// How the league site recognises an unaltered recorder build: RFC is the CRC-32 of the program's own
// executable as 8 upper-case hexadecimal digits, RFS its size in bytes in decimal. Every query to the site
// carries both.
struct TBuildFingerprint {
    std::string Rfc;
    std::string Rfs;
};

// file: a program path. A missing file gives FFFFFFFF (reported through showStatus) and size 0.
TBuildFingerprint ComputeBuildFingerprint(const platform::FileSystem& fs, const std::string& file,
                                          const TShowStatus& showStatus);

} // namespace zvr
