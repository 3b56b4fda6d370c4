#include "support/TempDir.h"

#include <random>
#include <sstream>

namespace zvr::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        std::ostringstream name;
        name << "zvr-test-" << std::hex << random() << random();
        path_ = fs::temp_directory_path() / name.str();
        if (fs::create_directory(path_)) {
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(path_, ec);
}

WinePrefix::WinePrefix() {
    fs::create_directories(DriveC());
    fs::create_directories(Path() / "dosdevices");
    fs::create_directory_symlink("../drive_c", Path() / "dosdevices" / "c:");
}

} // namespace zvr::test
