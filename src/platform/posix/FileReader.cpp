/*
 * Holds an open descriptor and the file's program name. It wraps fstat, lseek and read, turning
 * each failure into an EFileError that carries the name and the system's reason text. Release
 * closes the descriptor.
 */
#include "platform/FileReader.h"

#include "platform/FileError.h"
#include "platform/FileTime.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

namespace {

// Reads errno as it is now, so it must run right after the failing call.
std::string Reason() {
    return std::strerror(errno);
}

} // namespace

// Closes only a valid descriptor; a close error is ignored, keeping this noexcept.
void FileReader::Release() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::int64_t FileReader::Size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
    }
    return static_cast<std::int64_t>(st.st_size);
}

double FileReader::LastWriteTime() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
    }
    // Only whole seconds of the modification time reach the OLE date; nanoseconds are dropped.
    return FileTimeToOleDate(static_cast<std::int64_t>(st.st_mtim.tv_sec));
}

void FileReader::Seek(std::int64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw EFileError("Cannot seek in file \"" + name_ + "\": " + Reason());
    }
}

std::size_t FileReader::ReadSome(char* buffer, std::size_t count) {
    // Retries when a signal interrupts. A return of 0 is end of file, and a read may return fewer
    // bytes than asked.
    for (;;) {
        ssize_t n = ::read(fd_, buffer, count);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
        }
    }
}

} // namespace zvr::platform
