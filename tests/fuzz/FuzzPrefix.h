#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/FileSystem.h"

namespace zvr::fuzz {

// A Wine-style prefix made once per fuzzing process under the temporary folder: drive C through
// dosdevices, the game at C:\Games\MCM2 with its track folders and a profile folder "Rider". Harnesses
// write each input into one of its files and run the program's reader on it.
class FuzzPrefix {
  public:
    static FuzzPrefix& Get();

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path DriveC() const { return root_ / "drive_c"; }
    std::filesystem::path Game() const { return DriveC() / "Games" / "MCM2"; }
    platform::FileSystem& Files() { return files_; }

    static void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

  private:
    FuzzPrefix();
    ~FuzzPrefix();

    std::filesystem::path root_;
    platform::FileSystem files_;
};

// The input as text, byte for byte.
inline std::string Bytes(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace zvr::fuzz
