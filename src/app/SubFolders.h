#pragma once

#include <string>
#include <vector>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// The sub-folders among the entries matching a mask such as GameDir + "\UI\PROFILE\*.*", each as its name
// followed by "\", sorted without regard to case by the user's collation (the "\" takes part). A missing
// folder gives an empty list.
std::vector<std::string> GetSubFolders(const platform::FileSystem& fs, const std::string& mask);

} // namespace zvr
