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
    fd_ = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    written_ = 0;
    return fd_ >= 0;
}

void FileOverwrite::Write(const char* data, std::size_t size) {
    while (fd_ >= 0 && size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += n;
    }
}

void FileOverwrite::Close() {
    if (fd_ < 0) {
        return;
    }
    // Cutting to the same length gives nothing back, so a header of unchanged size costs no freed blocks.
    if (::ftruncate(fd_, static_cast<off_t>(written_)) != 0) {
        // The content is written; a longer old tail is all that is left.
    }
    ::close(fd_);
    fd_ = -1;
}

} // namespace zvr::platform
