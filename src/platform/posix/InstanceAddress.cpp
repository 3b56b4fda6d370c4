/*
 * Stores a short address text in a per-user file and reads it back, checking the file before
 * trusting it. Writes go to a fresh ".new" file that is renamed over the target, so a reader sees
 * either the old text or the whole new one.
 */
#include "platform/InstanceAddress.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

namespace fs = std::filesystem;

bool WriteAddressFile(const fs::path& file, const std::string& address) {
    // A fresh file each time: whatever stood there (another's file, a link) is not written through.
    const fs::path temporary = file.string() + ".new";
    ::unlink(temporary.c_str());
    // Removing the old temporary first lets O_EXCL succeed. O_EXCL and O_NOFOLLOW keep the write
    // from going into a file or link already there.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const std::string text = address + "\n";
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero-byte write also stops the loop, so it cannot spin forever. The short count then
        // makes the call fail.
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    bool ok = ::close(fd) == 0 && written == text.size();
    ok = ok && ::rename(temporary.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

std::string ReadAddressFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return {};
    }
    struct stat st {};
    std::string text;
    // Anything other than a regular file owned by the caller, with no group or other permission
    // bits and under 4096 bytes, reads as empty. The returned text keeps its trailing newline.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
        (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && st.st_size < 4096) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 4096) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

} // namespace zvr::platform
