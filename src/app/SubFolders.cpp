/*
 * Lists the sub-folders matching a mask by testing each entry as a folder below the mask's own
 * folder, then sorts them in locale text order.
 */
#include "app/SubFolders.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"

#include <algorithm>

namespace zvr {

std::vector<std::string> GetSubFolders(const platform::FileSystem& fs, const std::string& mask) {
    const std::size_t slash = mask.find_last_of("\\/");
    // The folder keeps its final separator, e.g. "C:\G\UI\PROFILE\*.*" gives "C:\G\UI\PROFILE\",
    // so folder + name is a full path.
    const std::string folder = slash == std::string::npos ? std::string() : mask.substr(0, slash + 1);
    std::vector<std::string> result;
    if (!fs.DirectoryExists(folder)) {
        return result;
    }
    for (const std::string& name : fs.ListEntries(mask)) {
        if (name == "." || name == "..") {
            continue;
        }
        if (fs.DirectoryExists(folder + name)) {
            result.push_back(name + "\\");
        }
    }
    std::sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareTextLocale(a, b) < 0;
    });
    return result;
}

} // namespace zvr
