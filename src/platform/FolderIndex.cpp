#include "platform/FolderIndex.h"

#include "platform/Charset.h"
#include "platform/FileTime.h"
#include "platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zvr::platform {

FolderIndex::FolderIndex(const FileSystem& files, const std::string& folder) {
    const std::filesystem::path host = files.HostPath(folder);
    DIR* dir = ::opendir(host.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const std::string hostName = item->d_name;
        if (hostName == "." || hostName == "..") {
            continue;
        }
        Entry entry;
        struct stat st {};
        if (::fstatat(dirFd, item->d_name, &st, 0) == 0) {
            entry.isFile = S_ISREG(st.st_mode);
            entry.age = FileTimeToOleDate(static_cast<std::int64_t>(st.st_mtim.tv_sec));
        }
        byHostName_.emplace(hostName, entry);
        if (const auto ansi = Utf8ToAnsiExact(hostName)) {
            auto [best, added] = byUpperName_.emplace(UpperCaseAnsi(*ansi), hostName);
            if (!added && hostName < best->second) {
                best->second = hostName;
            }
        }
    }
    ::closedir(dir);
}

bool FolderIndex::IsPlainName(const std::string& ansiName) {
    return !ansiName.empty() && ansiName != "." && ansiName != ".." &&
           ansiName.find_first_of("\\/") == std::string::npos;
}

const FolderIndex::Entry* FolderIndex::Find(const std::string& ansiName) const {
    if (const auto exact = byHostName_.find(AnsiToUtf8(ansiName)); exact != byHostName_.end()) {
        return &exact->second;
    }
    const auto other = byUpperName_.find(UpperCaseAnsi(ansiName));
    if (other == byUpperName_.end()) {
        return nullptr;
    }
    return &byHostName_.at(other->second);
}

bool FolderIndex::FileExists(const std::string& ansiName) const {
    const Entry* entry = Find(ansiName);
    return entry != nullptr && entry->isFile;
}

std::optional<double> FolderIndex::FileAge(const std::string& ansiName) const {
    const Entry* entry = Find(ansiName);
    return entry != nullptr ? entry->age : std::nullopt;
}

} // namespace zvr::platform
