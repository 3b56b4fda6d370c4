/*
 * Holds the system-independent parts of FileSystem, built on the per-system calls: the thrown or
 * reported failures of those calls are turned into status-line text, whole-file reads and links
 * with a copy as fallback.
 */
#include "platform/FileSystem.h"

#include <algorithm>

namespace zvr::platform {

namespace fs = std::filesystem;

FileSystem::FileSystem(PathMap paths) : paths_(std::move(paths)) {}

fs::path FileSystem::HostPath(const std::string& path) const {
    return paths_.ToHost(path);
}

std::string ReasonText(const std::error_code& reason) {
    std::string text = SystemReasonMessage(reason);
    // Trailing dots, spaces and line feeds go, so "Permission denied." becomes "Permission denied"
    // before the case step below.
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) {
        text.pop_back();
    }
    // "Permission denied" or "Access is denied" reads in lower case after a colon; a leading abbreviation
    // stays as it is.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z')) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

bool FileSystem::DeleteFile(const std::string& path) const {
    std::error_code reason;
    return DeleteFile(path, reason);
}

bool FileSystem::MoveFile(const std::string& from, const std::string& to) const {
    std::error_code reason;
    return MoveFile(from, to, reason);
}

std::int64_t FileSystem::FileSize(const std::string& path) const {
    return OpenRead(path).Size();
}

std::string FileSystem::ReadFile(const std::string& path) const {
    FileReader file = OpenRead(path);
    std::string bytes;
    // The size only reserves room; reading goes on until Read returns 0, so a file that another
    // process grows or shrinks meanwhile is read to its current end.
    std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(file.Size(), 0));
    bytes.reserve(size);
    char buffer[65536];
    while (std::size_t n = file.Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    return bytes;
}

void FileSystem::WriteFileAtomic(const std::string& path, const std::string& bytes) const {
    WriteFileAtomic(path, bytes, {});
}

bool FileSystem::LinkFile(const std::string& from, const std::string& to) const {
    if (HardLink(from, to)) {
        return true;
    }
    // The fallback is a separate copy, not a second name: later writes to one file do not show in
    // the other.
    try {
        WriteFileAtomic(to, ReadFile(from));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace zvr::platform
