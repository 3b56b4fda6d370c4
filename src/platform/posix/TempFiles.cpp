#include "platform/TempFiles.h"

#include "platform/Charset.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

namespace {

constexpr unsigned kNumbers = 0xFFFF;

bool EndsWithSeparator(const std::string& s) {
    return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

// Seeded once per thread: reading the system's random source for every name costs more than the name.
unsigned RandomStart() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<unsigned>(generator());
}

} // namespace

std::string GetTempPath() {
    std::string folder = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
        if (auto ansi = Utf8ToAnsiExact(tmp)) {
            folder = *ansi;
        }
    }
    if (!EndsWithSeparator(folder)) {
        folder += '/';
    }
    return folder;
}

namespace {

// Makes a new file with a fresh name in folder dir and returns its descriptor, open for writing, with its
// path in path; -1 when none can be made.
int CreateFreshFile(const FileSystem& files, const std::string& dir, const std::string& prefix,
                    std::string& path) {
    // A folder, and not a read-only one: one look at it.
    struct stat folderStat {};
    if (::stat(files.HostPath(dir).c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        (folderStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return -1;
    }
    std::string folder = dir;
    if (!EndsWithSeparator(folder)) {
        folder += PathMap::HasDriveLetter(folder) ? '\\' : '/';
    }
    const std::string stem = prefix.substr(0, 3);
    // Numbers 1..FFFF, starting anywhere so that runs rarely meet.
    unsigned number = RandomStart() % kNumbers;
    for (unsigned tried = 0; tried < kNumbers; ++tried) {
        number = number % kNumbers + 1;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", number);
        path = folder + stem + hex + ".tmp";
        int fd = ::open(files.HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

} // namespace

std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    std::string path;
    const int fd = CreateFreshFile(files, dir, prefix, path);
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    return path;
}

SelfDeletingFile::~SelfDeletingFile() {
    Remove();
}

bool SelfDeletingFile::Create(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    Remove();
    std::string path;
    const int fd = CreateFreshFile(files, dir, prefix, path);
    if (fd < 0) {
        return false;
    }
    handle_ = fd;
    path_ = path;
    hostPath_ = files.HostPath(path).string();
    return true;
}

bool SelfDeletingFile::Write(const char* data, std::size_t size) {
    if (handle_ < 0) {
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(static_cast<int>(handle_), data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SelfDeletingFile::Remove() {
    if (handle_ < 0) {
        return;
    }
    // By name, while it is still ours to name; the folder's write permission is all the system asks, so a
    // read-only mark set meanwhile does not keep it.
    ::unlink(hostPath_.c_str());
    ::close(static_cast<int>(handle_));
    handle_ = -1;
    path_.clear();
    hostPath_.clear();
}

} // namespace zvr::platform
