#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace zvr::platform {

// The user's temporary folder with a trailing separator: $TMPDIR, else /tmp.
std::string GetTempPath();

// Creates an empty file with a fresh name in folder dir: the first three
// characters of prefix, up to four hex digits and ".tmp" (as Windows names
// them: "ZVR1A2F.tmp"). Returns its path (dir + name), or "" when no file
// could be made (missing or read-only folder, every name taken).
std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix);

} // namespace zvr::platform
