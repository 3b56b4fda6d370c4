/*
 * Derives the address file's path from the lock file by swapping its extension, then writes or
 * reads the address through the per-system file calls. Reading keeps only the first line.
 */
#include "platform/InstanceAddress.h"

namespace zvr::platform {

namespace fs = std::filesystem;

fs::path InstanceAddressFile(const fs::path& lockFile) {
    if (lockFile.empty()) {
        return {};
    }
    fs::path file = lockFile;
    // A lock "x.lock" gives "x.address" in the same folder.
    file.replace_extension(".address");
    return file;
}

bool WriteInstanceAddress(const fs::path& lockFile, const std::string& address) {
    const fs::path file = InstanceAddressFile(lockFile);
    return !file.empty() && WriteAddressFile(file, address);
}

std::string ReadInstanceAddress(const fs::path& lockFile) {
    const fs::path file = InstanceAddressFile(lockFile);
    if (file.empty()) {
        return {};
    }
    const std::string text = ReadAddressFile(file);
    const std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace zvr::platform
