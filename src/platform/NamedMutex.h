#pragma once

#include <filesystem>
#include <string>

namespace zvr::platform {

// A per-user named mutex, as a guard against a second copy of the program:
// an exclusive lock (flock) on "<name>.lock" in the lock folder. The lock
// goes when the object dies or the process ends, however it ends; programs
// we start do not inherit it. A second object of the same name, in this
// process or another, sees AlreadyExists() and holds nothing.
//
// When no lock can be taken at all (the folder is unusable) the mutex
// reports that it did not exist: the program then runs unguarded rather
// than not at all.
class NamedMutex {
  public:
    explicit NamedMutex(const std::string& name,
                        const std::filesystem::path& lockFolder = DefaultLockFolder());
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex();

    // $XDG_RUNTIME_DIR, else /tmp/zvr-<uid> (made private to the user; a
    // folder there that is not ours, or is a link, is not used).
    static std::filesystem::path DefaultLockFolder();

    bool AlreadyExists() const { return alreadyExists_; }
    const std::filesystem::path& LockFile() const { return lockFile_; }

  private:
    std::filesystem::path lockFile_;
    int fd_ = -1;
    bool alreadyExists_ = false;
};

} // namespace zvr::platform
