/*
 * Builds an in-memory listing of one folder, read once when constructed. Each entry other than "."
 * and ".." goes into byHostName_ under its name as the host wrote it, with whether it is a regular
 * file and its modification time when fstatat succeeds. Names with an exact ANSI form are also
 * reachable through byUpperName_, a case-blind index of pointers into byHostName_; its elements
 * must therefore never move while the index lives. A folder that cannot be opened leaves both
 * indexes empty.
 */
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
        const Named& named = *byHostName_.emplace(hostName, entry).first;
        if (const auto ansi = Utf8ToAnsiExact(hostName)) {
            auto [best, added] = byUpperName_.emplace(UpperCaseAnsi(*ansi), &named);
            // Among names that differ only in case, the smallest host name wins whatever order
            // readdir gives. For example, "README.TXT" beats "ReadMe.txt" because 'E' sorts before
            // 'e'.
            if (!added && hostName < best->second->first) {
                best->second = &named;
            }
        }
    }
    ::closedir(dir);
}

} // namespace zvr::platform
