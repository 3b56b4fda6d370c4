#include "recorder/RecFileName.h"

namespace zvr {

TRecFileName SplitRecFileName(const std::string& path) {
    const auto slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        return {name, ""};
    }
    // Skip ".hs": the kind is what follows the extension's two letters.
    return {name.substr(0, dot), dot + 3 < name.size() ? name.substr(dot + 3) : ""};
}

} // namespace zvr
