#pragma once

#include <filesystem>

namespace zvr::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the object dies
// (write permission a test took away is given back first).
class TempDir {
  public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A bare Wine-style prefix in a temporary folder: drive_c and dosdevices/c: -> ../drive_c, as Wine lays it
// out.
class WinePrefix : public TempDir {
  public:
    WinePrefix();
    std::filesystem::path DriveC() const { return Path() / "drive_c"; }
};

} // namespace zvr::test
