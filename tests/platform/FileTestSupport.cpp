/*
 * Implements the test helpers: a temporary folder owned by an object, a Wine-style prefix built
 * inside one, host-path file writing and reading, and a polling wait.
 */
#include "FileTestSupport.h"

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace zvr::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        std::ostringstream name;
        // Two random_device draws in hex make the name. create_directory returns false when the
        // folder already exists, so the loop keeps trying until it creates a new one.
        name << "zvr-test-" << std::hex << random() << random();
        path_ = fs::temp_directory_path() / name.str();
        if (fs::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The top folder gets its rights back first so the walk below can enter it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    // Tests take write permission away; give it back so everything can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Symlinks are skipped because permissions would follow a link to its target, which may
        // lie outside this folder.
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    // Every error goes into ec and is ignored, so the destructor does not throw.
    fs::remove_all(path_, ec);
}

TempPrefix::TempPrefix() {
    fs::create_directories(DriveC());
    fs::create_directories(Path() / "dosdevices");
    // The link target is relative, so dosdevices/c: reaches drive_c wherever the prefix is.
    fs::create_directory_symlink("../drive_c", Path() / "dosdevices" / "c:");
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // trunc replaces any earlier content instead of appending to it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string.
    text << in.rdbuf();
    return text.str();
}

bool WaitFor(const std::function<bool()>& done, int maxMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (!done()) {
        // done is checked before the deadline, so a condition met on the last poll still counts;
        // polls are 20 ms apart, so the real limit can exceed maxMs by about one poll.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace zvr::test
