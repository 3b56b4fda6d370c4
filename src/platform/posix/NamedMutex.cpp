/*
 * Gives one process at a time a named lock held through flock on a ".lock" file. The lock lasts as
 * long as the descriptor stays open, so the destructor releases it. The lock file itself stays on
 * disk. DefaultLockFolder picks the runtime folder or a private folder under /tmp, and an empty
 * folder means no lock is taken.
 */
#include "platform/NamedMutex.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

// For example, "a/b" becomes "a_b", ".x" becomes "_.x" and "" becomes "_". The result can never
// name a hidden file or leave the folder.
std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        out += plain ? c : '_';
    }
    if (out.empty() || out[0] == '.') {
        out.insert(out.begin(), '_');
    }
    return out;
}

} // namespace

fs::path NamedMutex::DefaultLockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        struct stat st {};
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
            return fs::path(runtime);
        }
    }
    fs::path folder = "/tmp/zvr-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    // /tmp is shared: only a real folder of our own, closed to others, will do.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // An empty path means no folder could be used. The constructor then takes no lock.
        return {};
    }
    return folder;
}

NamedMutex::NamedMutex(const std::string& name, const fs::path& lockFolder) {
    if (lockFolder.empty()) {
        return;
    }
    lockFile_ = lockFolder / (SafeFileName(name) + ".lock");
    fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        return;
    }
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Only EWOULDBLOCK means another holder has the lock. Other errors leave alreadyExists_
        // unchanged and no lock is held.
        alreadyExists_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace zvr::platform
