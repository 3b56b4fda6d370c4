/*
 * Rewrites a file in place through a raw descriptor. Open neither truncates nor seeks, so writes
 * start at offset 0. Write counts the bytes it puts out. Close cuts the file to that count, so
 * shorter new content leaves no old tail behind.
 */
#include "platform/FileOverwrite.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zvr::platform {

FileOverwrite::~FileOverwrite() {
    Close();
}

bool FileOverwrite::Open(const std::string& hostPath) {
    Close();
    // No O_TRUNC: the old bytes remain until Close trims them.
    fd_ = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    written_ = 0;
    failed_ = false;
    return fd_ >= 0;
}

bool FileOverwrite::Write(const char* data, std::size_t size) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        // A signal interruption retries; a zero-byte write counts as failure rather than looping
        // forever.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // failed_ sticks: later writes are refused, and Close skips the truncate and returns
            // false.
            failed_ = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += n;
    }
    return true;
}

bool FileOverwrite::Close() {
    if (fd_ < 0) {
        return false;
    }
    // Cutting to the same length gives nothing back, so a header of unchanged size costs no freed blocks.
    bool ok = !failed_ && ::ftruncate(fd_, static_cast<off_t>(written_)) == 0;
    // The descriptor is closed even after a failure. The result is true only if truncation and
    // close both succeeded.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    return ok;
}

} // namespace zvr::platform
