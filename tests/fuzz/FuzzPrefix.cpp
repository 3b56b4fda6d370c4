/*
 * Builds one temporary prefix per fuzzing process, shared by every harness in it. Get makes the
 * single static instance on first call, and the constructor lays out the folders. The destructor
 * removes the whole tree at exit, and Write replaces a file's bytes with each input.
 */
#include "FuzzPrefix.h"

#include <fstream>

#include <unistd.h>

#include "platform/PathMap.h"

namespace zvr::fuzz {

namespace fs = std::filesystem;

namespace {
// The process id keeps parallel fuzzing processes out of each other's folders.
fs::path FreshRoot() {
    return fs::temp_directory_path() / ("zvr-fuzz-" + std::to_string(::getpid()));
}
} // namespace

FuzzPrefix::FuzzPrefix() : root_(FreshRoot()), files_(platform::PathMap(root_)) {
    fs::create_directories(DriveC());
    fs::create_directories(root_ / "dosdevices");
    // The link target is relative, so dosdevices/c: resolves to drive_c inside this root.
    fs::create_directory_symlink("../drive_c", root_ / "dosdevices" / "c:");
    for (const char* type : {"NATIONAL", "SX", "TAG", "ENDURO", "QUARRIES", "BAJA"}) {
        fs::create_directories(Game() / "TERAFORM" / type);
    }
    fs::create_directories(Game() / "UI" / "PROFILE" / "Rider");
    fs::create_directories(Game() / "RES");
}

FuzzPrefix::~FuzzPrefix() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

FuzzPrefix& FuzzPrefix::Get() {
    static FuzzPrefix prefix;
    return prefix;
}

void FuzzPrefix::Write(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace zvr::fuzz
