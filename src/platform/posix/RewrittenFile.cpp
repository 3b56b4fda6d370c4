#include "platform/RewrittenFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

std::intptr_t RewrittenFile::OpenName(const std::string& hostPath) {
    return ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}

bool RewrittenFile::StillHeld() const {
    struct stat named {};
    struct stat held {};
    // What opening the name for writing would find: the same file, and one this process may write.
    return ::stat(hostPath_.c_str(), &named) == 0 && ::fstat(static_cast<int>(handle_), &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino &&
           ::access(hostPath_.c_str(), W_OK) == 0;
}

bool RewrittenFile::Write(const std::string& bytes) {
    if (!IsOpen()) {
        return false;
    }
    const int fd = static_cast<int>(handle_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Cut only what is left of a longer old content: a header of unchanged size gives no blocks back.
    struct stat held {};
    if (::fstat(fd, &held) != 0) {
        return false;
    }
    return held.st_size <= static_cast<off_t>(bytes.size()) ||
           ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

void RewrittenFile::Release() {
    if (IsOpen()) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
    hostPath_.clear();
}

} // namespace zvr::platform
