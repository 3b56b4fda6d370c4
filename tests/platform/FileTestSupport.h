#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace zvr::test {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object dies.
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

// A Wine-style prefix: drive_c, dosdevices/c: -> ../drive_c.
class TempPrefix : public TempDir {
  public:
    TempPrefix();
    std::filesystem::path DriveC() const { return Path() / "drive_c"; }
};

// Writes bytes to a host path, making the folders on the way.
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadHostFile(const std::filesystem::path& path);

// Polls until done() holds; false after maxMs (generous by default).
bool WaitFor(const std::function<bool()>& done, int maxMs = 20000);

} // namespace zvr::test
