/*
 * Makes folders for tests and removes them again. TempDir picks a random name under the system's
 * temporary folder, trying again until create_directory makes a new folder, and its destructor
 * gives the owner full permissions throughout the tree before deleting it. A fixed folder is
 * guarded by a sibling mark file: MakeFixedTestFolder refuses an existing folder without the mark,
 * otherwise writes the mark and leaves the folder empty, and RemoveFixedTestFolder deletes only
 * where the mark is present. WinePrefix lays out drive_c and the c: link inside its TempDir, or
 * uses C:/Games on Windows.
 */
#include "support/TempDir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zvr::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device random;
    for (;;) {
        std::ostringstream name;
        // Two random draws in hex; create_directory returns false for a name that exists, so a
        // clash just loops.
        name << "zvr-test-" << std::hex << random() << random();
        path_ = fs::temp_directory_path() / name.str();
        if (fs::create_directory(path_)) {
            break;
        }
    }
}

namespace {

// Everything below folder writable again (a test may have taken write permission away), then gone.
void RemoveWritable(const fs::path& folder) {
    std::error_code ec;
    // The top folder first, so that the iteration can enter it.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are skipped so that nothing they point to, perhaps outside the folder, has its
        // permissions changed.
        if (!it->is_symlink()) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(folder, ec);
}

fs::path MarkOf(const fs::path& folder) {
    // A trailing slash leaves no filename, so "C:/Games/" takes its parent "C:/Games" and the mark
    // becomes "C:/Games.zvr-test".
    fs::path mark = folder.has_filename() ? folder : folder.parent_path();
    mark += ".zvr-test";
    return mark;
}

} // namespace

TempDir::~TempDir() {
    RemoveWritable(path_);
}

bool ReadOnlyFoldersHold() {
#ifdef _WIN32
    // Windows' read-only mark on a folder refuses nothing, and the program reads it so.
    return false;
#endif
    // Probed once per process and kept: write permission is removed from a fresh folder, and the
    // owner's write bit must really be gone.
    static const bool hold = [] {
        TempDir probe;
        std::error_code ec;
        fs::permissions(probe.Path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        return !ec && (fs::status(probe.Path()).permissions() & fs::perms::owner_write) == fs::perms::none;
    }();
    return hold;
}

void MakeFixedTestFolder(const fs::path& folder) {
    const fs::path mark = MarkOf(folder);
    if (fs::exists(folder) && !fs::exists(mark)) {
        throw std::runtime_error(folder.string() + " exists and is not a test's own: left alone");
    }
    fs::create_directories(folder.parent_path());
    // The mark is written before the folder is emptied, so a failure midway leaves the folder
    // marked as the test's.
    std::ofstream(mark) << "made by a test, removed with it\n";
    // Emptying by removing and making the folder again, so nothing a previous run left stays.
    RemoveWritable(folder);
    fs::create_directories(folder);
}

void RemoveFixedTestFolder(const fs::path& folder) {
    // A folder without the mark is left as it is.
    if (fs::exists(MarkOf(folder))) {
        RemoveWritable(folder);
        std::error_code ec;
        fs::remove(MarkOf(folder), ec);
    }
}

#ifdef _WIN32
WinePrefix::WinePrefix() {
    MakeFixedTestFolder("C:/Games");
}

WinePrefix::~WinePrefix() {
    RemoveFixedTestFolder("C:/Games");
}
#else
WinePrefix::WinePrefix() {
    fs::create_directories(DriveC());
    fs::create_directories(Path() / "dosdevices");
    // A relative target, so the link resolves inside the prefix wherever the prefix lies.
    fs::create_directory_symlink("../drive_c", Path() / "dosdevices" / "c:");
}
#endif

} // namespace zvr::test
