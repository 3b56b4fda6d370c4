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
// out. Windows has no prefix: there drive C: is itself, and C:\Games is made for the test and removed
// after it (MakeFixedTestFolder); no other folder of the drive may be changed through it.
class WinePrefix : public TempDir {
  public:
    WinePrefix();
#ifdef _WIN32
    ~WinePrefix();
    std::filesystem::path DriveC() const {
        return "C:/";
    }
#else
    std::filesystem::path DriveC() const {
        return Path() / "drive_c";
    }
#endif
};

// Whether a folder whose write permission is taken away refuses new files, as the program sees it: on
// Linux, not on Windows (the read-only mark on a folder refuses nothing there, and the program reads it
// so). Tests of that refusal run where it holds.
bool ReadOnlyFoldersHold();

// A folder at a fixed place (C:\Games on Windows, where a test cannot give the program a prefix of
// its own), made empty for a test and removed after it. A sibling "<folder>.zvr-test" marks it as a test's:
// a folder of that name without the mark is someone's real one and is never touched (the call throws).
void MakeFixedTestFolder(const std::filesystem::path& folder);
void RemoveFixedTestFolder(const std::filesystem::path& folder);

} // namespace zvr::test
