#include "platform/HostFileStreams.h"

namespace zvr::platform {

namespace fs = std::filesystem;

fs::path HostPathFromUtf8(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::ifstream OpenInputFile(const fs::path& file, std::ios::openmode mode) {
    return std::ifstream(file, mode | std::ios::in);
}

std::ofstream OpenOutputFile(const fs::path& file, std::ios::openmode mode) {
    return std::ofstream(file, mode | std::ios::out);
}

bool AppendToFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out;
    // Unbuffered, the whole text goes to the system in one write instead of in pieces of the buffer's size.
    out.rdbuf()->pubsetbuf(nullptr, 0);
    out.open(file, std::ios::binary | std::ios::app);
    if (!out) {
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

} // namespace zvr::platform
