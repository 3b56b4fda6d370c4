/*
 * Picks names beside a file for keeping a damaged copy of its bytes. Both public functions try
 * SideName with numbers 0, 1, 2, ... until they reach a name that is neither a file nor a folder.
 * KeepBesideOnce also stops early at a side file whose bytes already equal the given ones, so it
 * writes nothing in that case.
 */
#include "platform/SideFile.h"

namespace zvr::platform {

namespace {

std::string SideName(const std::string& path, const std::string& suffix, int number) {
    // For path "a.cfg" and suffix ".bad", number 0 gives "a.cfg.bad" and number 2 gives
    // "a.cfg.bad.2".
    return path + suffix + (number == 0 ? std::string() : "." + std::to_string(number));
}

bool Taken(const FileSystem& files, const std::string& name) {
    return files.FileExists(name) || files.DirectoryExists(name);
}

} // namespace

std::string FreeSideName(const FileSystem& files, const std::string& path, const std::string& suffix) {
    int number = 0;
    while (Taken(files, SideName(path, suffix, number))) {
        ++number;
    }
    return SideName(path, suffix, number);
}

std::string KeepBesideOnce(const FileSystem& files, const std::string& path, const std::string& suffix,
                           const std::string& bytes) {
    int number = 0;
    for (;; ++number) {
        const std::string name = SideName(path, suffix, number);
        if (!Taken(files, name)) {
            files.WriteFileAtomic(name, bytes);
            return name;
        }
        // A name that is a folder, or a file of another size or content, sends the search on to
        // the next number; the size check passes over a differing file without reading it.
        try {
            if (files.FileExists(name) && files.FileSize(name) == static_cast<std::int64_t>(bytes.size()) &&
                files.ReadFile(name) == bytes) {
                return name;
            }
        } catch (const EFileError&) {
            // A side file we cannot read is not ours to compare with; the next name is tried.
        }
    }
}

} // namespace zvr::platform
