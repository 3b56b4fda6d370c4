#pragma once

#include "platform/FileSystem.h"

#include <string>

namespace zvr::platform {

// Where a damaged file's bytes are kept beside it: path + suffix, or, when that name is taken, the first of
// path + suffix + ".1", ".2", ... that names nothing. A kept file is never overwritten by the next one: each
// damaged file the program meets gets a name of its own.
std::string FreeSideName(const FileSystem& files, const std::string& path, const std::string& suffix);

// The side file that already holds exactly these bytes, or the first free name (FreeSideName) with the
// bytes written to it. The same damage met again (a file read once per operation) is kept once. Raises
// EFileError when the bytes cannot be written.
std::string KeepBesideOnce(const FileSystem& files, const std::string& path, const std::string& suffix,
                           const std::string& bytes);

} // namespace zvr::platform
