#pragma once

#include "platform/FileSystem.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zvr::platform {

// One listing of a folder, kept for the length of one pass over many of its files: a name is then found
// without regard to case in constant time, with the answers FileSystem gives for a path inside the folder
// (an exact name first, else the first in byte order of the names that differ only in case). It is a
// picture of the folder when it was made: what changes later is not seen, so drop it at the pass's end.
class FolderIndex {
  public:
    // A missing folder gives an empty index.
    FolderIndex(const FileSystem& files, const std::string& folder);

    // Only a plain name (not empty, no separator, not "." or "..") can be answered from the index.
    static bool IsPlainName(const std::string& ansiName);

    // FileSystem::FileExists and FileAge for folder + "\" + name; name must be plain.
    bool FileExists(const std::string& ansiName) const;
    std::optional<double> FileAge(const std::string& ansiName) const;
    // Both in one look-up: the last-write time when it is a file, nothing when it is none.
    std::optional<double> FileDate(const std::string& ansiName) const;
    // FileSystem::ListFiles(folder + "\" + pattern) from the listing: the files whose names match the
    // pattern, in the locale's order.
    std::vector<std::string> ListFiles(const std::string& pattern) const;

  private:
    struct Entry {
        bool isFile = false;
        std::optional<double> age;
    };
    const Entry* Find(const std::string& ansiName) const;

    using Named = std::pair<const std::string, Entry>;
    std::unordered_map<std::string, Entry> byHostName_;
    // Upper-case ANSI name -> the entry of byHostName_ a case-blind look-up picks.
    std::unordered_map<std::string, const Named*> byUpperName_;
};

} // namespace zvr::platform
