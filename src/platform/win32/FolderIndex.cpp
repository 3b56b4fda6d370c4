#include "platform/FolderIndex.h"

#include "platform/Charset.h"
#include "platform/Text.h"
#include "platform/win32/WinText.h"

namespace zvr::platform {

// Names on Windows are ANSI already; they are kept under their UTF-8 form, the key the look-up uses.
FolderIndex::FolderIndex(const FileSystem&, const std::string& folder) {
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(win32::AnsiPath(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::string ansiName = found.cFileName;
        if (ansiName == "." || ansiName == "..") {
            continue;
        }
        Entry entry;
        entry.isFile = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        entry.age = win32::OleDateFromFileTime(found.ftLastWriteTime, true);
        const std::string hostName = AnsiToUtf8(ansiName);
        const Named& named = *byHostName_.emplace(hostName, entry).first;
        auto [best, added] = byUpperName_.emplace(UpperCaseAnsi(ansiName), &named);
        if (!added && hostName < best->second->first) {
            best->second = &named;
        }
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

} // namespace zvr::platform
