#include "platform/FolderIndex.h"

#include "platform/Charset.h"
#include "platform/Text.h"
#include "platform/win32/WinText.h"

namespace zvr::platform {

// Names are kept under their UTF-8 form, the key the look-up uses; one the program cannot write in ANSI
// is kept but found by no name of the program's, as on Linux.
FolderIndex::FolderIndex(const FileSystem&, const std::string& folder) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(win32::WidePath(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string hostName = win32::Utf8FromWide(found.cFileName);
        if (hostName == "." || hostName == "..") {
            continue;
        }
        Entry entry;
        entry.isFile = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        entry.age = win32::OleDateFromFileTime(found.ftLastWriteTime, true);
        const Named& named = *byHostName_.emplace(hostName, entry).first;
        if (const auto ansiName = Utf8ToAnsiExact(hostName)) {
            auto [best, added] = byUpperName_.emplace(UpperCaseAnsi(*ansiName), &named);
            if (!added && hostName < best->second->first) {
                best->second = &named;
            }
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace zvr::platform
