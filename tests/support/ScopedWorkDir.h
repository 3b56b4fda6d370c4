#pragma once

#include <filesystem>

namespace zvr::test {

// Makes a folder the process's current folder for the life of the object, and the folder that was current
// before it current again at the end (even when a test removed the folder it changed into).
class ScopedWorkDir {
  public:
    explicit ScopedWorkDir(const std::filesystem::path& folder);
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;
    ~ScopedWorkDir();

  private:
    std::filesystem::path previous_;
};

} // namespace zvr::test
