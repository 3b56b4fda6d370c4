/*
 * Answers name look-ups for one folder from two hash maps. Exact UTF-8 host names are tried first,
 * then upper-case ANSI names whose values point at entries of the first map; unordered_map nodes
 * keep their addresses, so those pointers stay valid.
 */
#include "platform/FolderIndex.h"

#include "platform/Charset.h"
#include "platform/Text.h"
#include "platform/Wildcard.h"

namespace zvr::platform {

bool FolderIndex::IsPlainName(const std::string& ansiName) {
    return !ansiName.empty() && ansiName != "." && ansiName != ".." &&
           ansiName.find_first_of("\\/") == std::string::npos;
}

const FolderIndex::Entry* FolderIndex::Find(const std::string& ansiName) const {
    // An empty folder (a backup folder mostly is) answers every record of a pass at once.
    if (byHostName_.empty()) {
        return nullptr;
    }
    // The host name is UTF-8, so the ANSI name is converted before the exact look-up.
    if (const auto exact = byHostName_.find(AnsiToUtf8(ansiName)); exact != byHostName_.end()) {
        return &exact->second;
    }
    const auto other = byUpperName_.find(UpperCaseAnsi(ansiName));
    if (other == byUpperName_.end()) {
        return nullptr;
    }
    // The pointer leads to the chosen pair in byHostName_; its second is the entry.
    return &other->second->second;
}

bool FolderIndex::FileExists(const std::string& ansiName) const {
    const Entry* entry = Find(ansiName);
    return entry != nullptr && entry->isFile;
}

std::optional<double> FolderIndex::FileDate(const std::string& ansiName) const {
    const Entry* entry = Find(ansiName);
    // A folder of that name counts as missing here, while FileAge below reports its age.
    return entry != nullptr && entry->isFile ? entry->age : std::nullopt;
}

std::vector<std::string> FolderIndex::ListFiles(const std::string& pattern) const {
    std::vector<std::string> names;
    const WildcardMask mask(pattern);
    for (const auto& [hostName, entry] : byHostName_) {
        if (!entry.isFile) {
            continue;
        }
        // Names with no exact ANSI form give nothing and are left out.
        auto name = Utf8ToAnsiExact(hostName);
        if (name && mask.Matches(*name)) {
            names.push_back(std::move(*name));
        }
    }
    // The hash map iterates in no fixed order, so the names are sorted before returning.
    SortFileNames(names);
    return names;
}

std::optional<double> FolderIndex::FileAge(const std::string& ansiName) const {
    const Entry* entry = Find(ansiName);
    return entry != nullptr ? entry->age : std::nullopt;
}

} // namespace zvr::platform
