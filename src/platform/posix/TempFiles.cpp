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

std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    // A folder, and not a read-only one: one look at it.
    struct stat folderStat {};
    if (::stat(files.HostPath(dir).c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode) ||
        (folderStat.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return {};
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
        std::string path = folder + stem + hex + ".tmp";
        int fd = ::open(files.HostPath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

} // namespace zvr::platform
