#include "platform/FileReader.h"

#include "platform/FileError.h"
#include "platform/FileTime.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zvr::platform {

namespace {

std::string Reason() {
    return std::strerror(errno);
}

} // namespace

FileReader::FileReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

FileReader::~FileReader() {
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
    return FileTimeToOleDate(static_cast<std::int64_t>(st.st_mtim.tv_sec));
}

void FileReader::Seek(std::int64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw EFileError("Cannot seek in file \"" + name_ + "\": " + Reason());
    }
}

std::size_t FileReader::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = ::read(fd_, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::string FileReader::Read(std::size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(Read(bytes.data(), count));
    return bytes;
}

} // namespace zvr::platform
