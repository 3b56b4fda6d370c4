#pragma once

#include "platform/FileError.h"
#include "platform/FileReader.h"
#include "platform/PathMap.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvr::platform {

// Files with Windows semantics. Every method takes a program path (Windows
// or host, ANSI; see PathMap) and names come back in ANSI.
//
// Attributes: a file without any write permission bit is read-only. We
// honour that ourselves, as Windows does, also where the host would let us
// write anyway (running as root): DeleteFile, WriteFileAtomic and the INI
// writes refuse a read-only file, and files are neither made in, moved into
// or out of, nor deleted from a folder without write bits. "Archive only"
// makes the file writable by its owner.
class FileSystem {
  public:
    explicit FileSystem(PathMap paths);

    const PathMap& Paths() const { return paths_; }
    std::filesystem::path HostPath(const std::string& path) const;

    bool FileExists(const std::string& path) const; // files only, not folders
    bool DirectoryExists(const std::string& path) const;

    // Names of the files (never folders) in the mask's folder that match its
    // last component (Wildcard.h), sorted by CompareTextLocale. Names that
    // cannot be written in ANSI are left out. A missing folder: empty.
    std::vector<std::string> ListFiles(const std::string& mask) const;

    // Names of every matching entry, folders included, unsorted.
    std::vector<std::string> ListEntries(const std::string& mask) const;

    bool SetArchiveOnly(const std::string& path) const;
    bool SetReadOnly(const std::string& path) const;
    bool IsReadOnly(const std::string& path) const;

    // False for a missing, read-only or folder path. Where folders have
    // write bits (POSIX hosts), a folder without them keeps its files, as
    // new files are not made in it.
    bool DeleteFile(const std::string& path) const;
    // Files or folders; false when the target exists (a change of letter
    // case only is a rename of the same file and allowed), or when either
    // folder has no write bits (as above). Across file systems a file is copied,
    // keeping its last-write time.
    bool MoveFile(const std::string& from, const std::string& to) const;
    // The same, saying why in reason when they fail (ReasonText words it).
    bool DeleteFile(const std::string& path, std::error_code& reason) const;
    bool MoveFile(const std::string& from, const std::string& to, std::error_code& reason) const;
    // One level; false when it exists or its parent is missing.
    bool CreateDirectory(const std::string& path) const;

    // Raise EFileError when the file cannot be opened.
    std::int64_t FileSize(const std::string& path) const;
    std::string ReadFile(const std::string& path) const;
    FileReader OpenRead(const std::string& path) const;

    // Last-write time as a local OLE date at two-second resolution; nothing
    // for a missing path.
    std::optional<double> FileAge(const std::string& path) const;
    bool SetFileAge(const std::string& path, double oleDate) const;

    // Writes beside the file and renames over it, so a failure leaves the old
    // content whole. A replaced file keeps its permission bits. Raises
    // EFileError (read-only file or folder, missing folder, disk errors).
    void WriteFileAtomic(const std::string& path, const std::string& bytes) const;
    // The same, with beforeRename run once the new content is whole on disk and before it replaces the
    // old: what it does to the old file happens only when the new one is sure to follow. A throw from it
    // leaves the old content in place.
    void WriteFileAtomic(const std::string& path, const std::string& bytes,
                         const std::function<void()>& beforeRename) const;
    // Removes what an interrupted WriteFileAtomic of path left beside it; how many went.
    std::size_t RemoveStaleStaging(const std::string& path) const;
    // A second name for the file (a copy where the file system has no links); false when neither works.
    bool LinkFile(const std::string& from, const std::string& to) const;

  private:
    struct Mask {
        std::filesystem::path folder;
        std::string pattern;
    };
    Mask SplitMask(const std::string& mask) const;
    // The system's own second name for a file, without LinkFile's copy when it cannot be made.
    bool HardLink(const std::string& from, const std::string& to) const;

    PathMap paths_;
};

} // namespace zvr::platform
