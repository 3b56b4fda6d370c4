/*
 * Fills the build fingerprint the site checks, from one file's checksum and its size.
 */
#include "app/BuildFingerprint.h"

#include "net/FileChecksum.h"
#include "platform/FileSystem.h"

namespace zvr {

TBuildFingerprint ComputeBuildFingerprint(const platform::FileSystem& fs, const std::string& file,
                                          const TShowStatus& showStatus) {
    TBuildFingerprint fingerprint;
    fingerprint.Rfc = Hex8(FileCrc32(fs, file, showStatus));
    // A missing file gives "0" without asking FileSizeOf for its size.
    fingerprint.Rfs = fs.FileExists(file) ? std::to_string(FileSizeOf(fs, file)) : "0";
    return fingerprint;
}

} // namespace zvr
