/*
 * Wraps a file descriptor that only this object closes; the moves hand it over, and both Read
 * overloads loop over the system's ReadSome.
 */
#include "platform/FileReader.h"

#include <utility>

namespace zvr::platform {

FileReader::FileReader(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

FileReader::FileReader(FileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), name_(std::move(other.name_)) {}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        // Closes this object's own file before taking the other's; the self-check keeps a
        // self-move from closing the file it keeps.
        Release();
        fd_ = std::exchange(other.fd_, -1);
        name_ = std::move(other.name_);
    }
    return *this;
}

FileReader::~FileReader() {
    Release();
}

std::size_t FileReader::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    // One ReadSome may return fewer bytes than asked, so it repeats until count is in or it
    // returns 0 at the end of the file.
    while (done < count) {
        const std::size_t n = ReadSome(out + done, count - done);
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

std::string FileReader::Read(std::size_t count) {
    // Sized for count, then shrunk to what came back: 10 asked with 4 left gives a 4-byte string.
    std::string bytes(count, '\0');
    bytes.resize(Read(bytes.data(), count));
    return bytes;
}

} // namespace zvr::platform
