#include "platform/InstanceAddress.h"

namespace zvr::platform {

namespace fs = std::filesystem;

fs::path InstanceAddressFile(const fs::path& lockFile) {
    if (lockFile.empty()) {
        return {};
    }
    fs::path file = lockFile;
    file.replace_extension(".address");
    return file;
}

} // namespace zvr::platform
