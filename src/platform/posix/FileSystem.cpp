/*
 * Implements FileSystem on POSIX by mapping program paths through HostPath and laying Windows-like
 * rules over plain system calls. A file or folder with no write bits counts as read-only, and such
 * a folder refuses additions and removals. Listings keep only names that convert exactly to ANSI
 * and match a Windows-style mask. Moves never replace a different file. Whole-file writes go to a
 * hidden staging file that is fsynced and renamed over the target. Failures come back as bools or
 * error codes, except in OpenRead and WriteFileAtomic, which throw EFileError.
 */
#include "platform/FileSystem.h"

#include "platform/Charset.h"
#include "platform/FileTime.h"
#include "platform/Text.h"
#include "platform/Wildcard.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

// Any one of the three write bits makes an entry count as writable.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// Both slashes count, since program paths may use Windows separators.
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// stat follows symbolic links, so a link is judged by its target. On failure errno is left for the
// caller.
std::optional<struct stat> StatOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return st;
}

// lstat counts a link as existing even when its target is gone.
bool EntryExists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Takes the text after the last slash, backslash or drive colon: "C:NAME" gives "NAME".
std::string LastComponent(const std::string& path) {
    auto it = std::find_if(path.rbegin(), path.rend(), [](char c) { return IsSeparator(c) || c == ':'; });
    return std::string(it.base(), path.end());
}

std::string Reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void ThrowWrite(const std::string& path, const std::string& why) {
    throw EFileError("Cannot write file \"" + path + "\": " + why);
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// rename() that never replaces an existing target.
bool RenameNoReplace(const fs::path& from, const fs::path& to, int& error) {
    // RENAME_NOREPLACE makes the existence check and the rename one step.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    error = errno;
    // Only "not supported" errors fall back to the two-step path; any other error is a real
    // failure.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) {
        return false;
    }
    // The file system cannot do it in one step.
    if (EntryExists(to)) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    error = errno;
    return false;
}

// Moves a file across mounts by copying it and then unlinking the source.
bool CopyAcrossFileSystems(const fs::path& from, const fs::path& to, std::error_code& reason) {
    auto st = StatOf(from);
    if (!st) {
        reason = std::error_code(errno, std::generic_category());
        return false;
    }
    // Folders are refused with the cross-device error, so the caller sees why the move failed.
    if (!S_ISREG(st->st_mode)) {
        // A folder is not copied from one file system to another.
        reason = std::make_error_code(std::errc::cross_device_link);
        return false;
    }
    if (!fs::copy_file(from, to, fs::copy_options::none, reason)) {
        return false;
    }
    // Times and mode are copied on a best-effort basis; failures are ignored.
    const timespec times[2] = {st->st_atim, st->st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
    ::chmod(to.c_str(), st->st_mode & 07777);
    // If the source cannot be removed, the copy is deleted so the file does not end up in two
    // places.
    if (::unlink(from.c_str()) != 0) {
        reason = std::error_code(errno, std::generic_category());
        ::unlink(to.c_str());
        return false;
    }
    return true;
}

// A folder without write bits takes no new entry and loses none, also where the host would allow it.
bool FolderTakesChanges(const fs::path& entry) {
    fs::path folder = entry.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    auto st = StatOf(folder);
    // If the folder cannot be examined, the change is allowed and the system call decides.
    return !st || (st->st_mode & kWriteBits) != 0;
}

std::error_code Errno() {
    return std::error_code(errno, std::generic_category());
}

} // namespace

bool FileSystem::FileExists(const std::string& path) const {
    auto st = StatOf(HostPath(path));
    return st && S_ISREG(st->st_mode);
}

bool FileSystem::DirectoryExists(const std::string& path) const {
    auto st = StatOf(HostPath(path));
    return st && S_ISDIR(st->st_mode);
}

FileSystem::Mask FileSystem::SplitMask(const std::string& mask) const {
    // "C:\X\*.INI" splits into folder "C:\X\" and pattern "*.INI".
    auto sep = std::find_if(mask.rbegin(), mask.rend(), IsSeparator);
    if (sep != mask.rend()) {
        std::string folder(mask.begin(), sep.base());
        return {HostPath(folder), std::string(sep.base(), mask.end())};
    }
    // "C:*.INI" has no separator, so its first two characters name the folder.
    if (PathMap::HasDriveLetter(mask)) {
        return {HostPath(mask.substr(0, 2)), mask.substr(2)};
    }
    // A bare mask lists the current directory.
    return {fs::path("."), mask};
}

std::vector<std::string> FileSystem::ListEntries(const std::string& mask) const {
    Mask m = SplitMask(mask);
    std::vector<std::string> names;
    std::error_code ec;
    // Folders and every other entry type are listed, unsorted. An iteration error stops the
    // listing and returns the names found so far.
    fs::directory_iterator it(m.folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // Names with no exact ANSI form are skipped, because they could not be addressed again.
        auto name = Utf8ToAnsiExact(it->path().filename().string());
        if (name && MatchesMask(m.pattern, *name)) {
            names.push_back(*name);
        }
    }
    return names;
}

std::vector<std::string> FileSystem::ListFiles(const std::string& mask) const {
    Mask m = SplitMask(mask);
    std::vector<std::string> names;
    DIR* dir = ::opendir(m.folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    const WildcardMask pattern(m.pattern);
    // The entry's type from the listing itself; only a link, or a file system that does not say, costs a
    // look at the file (which a link's target decides, as for any path through it).
    while (const dirent* item = ::readdir(dir)) {
        bool regular = item->d_type == DT_REG;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN) {
            struct stat st {};
            // Flags 0 follow the link, so a link to a regular file is listed as a file.
            regular = ::fstatat(::dirfd(dir), item->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular) {
            continue;
        }
        auto name = Utf8ToAnsiExact(item->d_name);
        if (name && pattern.Matches(*name)) {
            names.push_back(std::move(*name));
        }
    }
    ::closedir(dir);
    // Sorted into the order file listings use, unlike ListEntries.
    SortFileNames(names);
    return names;
}

bool FileSystem::SetArchiveOnly(const std::string& path) const {
    fs::path host = HostPath(path);
    auto st = StatOf(host);
    // Adds only the owner's write bit and keeps every other mode bit.
    return st && ::chmod(host.c_str(), (st->st_mode & 07777) | S_IWUSR) == 0;
}

bool FileSystem::SetReadOnly(const std::string& path) const {
    fs::path host = HostPath(path);
    auto st = StatOf(host);
    // Clears all three write bits, so IsReadOnly then reports true.
    return st && ::chmod(host.c_str(), st->st_mode & 07777 & ~kWriteBits) == 0;
}

bool FileSystem::IsReadOnly(const std::string& path) const {
    auto st = StatOf(HostPath(path));
    return st && (st->st_mode & kWriteBits) == 0;
}

std::string SystemReasonMessage(const std::error_code& reason) {
    return Utf8ToAnsi(reason.message());
}

bool FileSystem::DeleteFile(const std::string& path, std::error_code& reason) const {
    reason.clear();
    fs::path host = HostPath(path);
    auto st = StatOf(host);
    if (!st) {
        reason = Errno();
        return false;
    }
    if (S_ISDIR(st->st_mode)) {
        reason = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    // As on Windows, a read-only file, or a file in a read-only folder, is refused even where the
    // owner could delete it.
    if ((st->st_mode & kWriteBits) == 0 || !FolderTakesChanges(host)) {
        reason = std::make_error_code(std::errc::permission_denied);
        return false;
    }
    if (::unlink(host.c_str()) != 0) {
        reason = Errno();
        return false;
    }
    return true;
}

bool FileSystem::MoveFile(const std::string& from, const std::string& to, std::error_code& reason) const {
    reason.clear();
    fs::path source = HostPath(from);
    // lstat lets a dangling link be moved.
    if (!EntryExists(source)) {
        reason = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    fs::path target = HostPath(to);
    if (!FolderTakesChanges(source) || !FolderTakesChanges(target)) {
        reason = std::make_error_code(std::errc::permission_denied);
        return false;
    }
    if (EntryExists(target)) {
        auto a = StatOf(source);
        auto b = StatOf(target);
        // The same device and inode means the target is the source under another spelling, for
        // example "a.txt" to "A.TXT" on a case-insensitive file system.
        bool sameFile = a && b && a->st_dev == b->st_dev && a->st_ino == b->st_ino;
        if (!sameFile) {
            reason = std::make_error_code(std::errc::file_exists);
            return false;
        }
        // Only the letter case changes: give the file the name as written.
        fs::path renamed = target.parent_path() / AnsiToUtf8(LastComponent(to));
        if (::rename(source.c_str(), renamed.c_str()) != 0) {
            reason = Errno();
            return false;
        }
        return true;
    }
    int error = 0;
    // Refuses to replace an existing target, including one created since the check above.
    if (RenameNoReplace(source, target, error)) {
        return true;
    }
    // Only a cross-device error falls back to copying.
    if (error != EXDEV) {
        reason = std::error_code(error, std::generic_category());
        return false;
    }
    return CopyAcrossFileSystems(source, target, reason);
}

bool FileSystem::CreateDirectory(const std::string& path) const {
    // No parent folders are created, and the mode is reduced by the umask; an existing folder
    // gives false.
    return ::mkdir(HostPath(path).c_str(), 0777) == 0;
}

FileReader FileSystem::OpenRead(const std::string& path) const {
    fs::path host = HostPath(path);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw EFileError("Cannot open file \"" + path + "\": " + Reason(errno));
    }
    struct stat st {};
    // A folder opens read-only on POSIX, so it is refused here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw EFileError("Cannot open file \"" + path + "\": it is a folder");
    }
    return FileReader(fd, path);
}

std::optional<double> FileSystem::FileAge(const std::string& path) const {
    auto st = StatOf(HostPath(path));
    if (!st) {
        return std::nullopt;
    }
    return FileTimeToOleDate(static_cast<std::int64_t>(st->st_mtim.tv_sec));
}

bool FileSystem::SetFileAge(const std::string& path, double oleDate) const {
    timespec times[2] = {};
    // The access time is left alone; the modification time gets whole seconds only.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(OleDateToFileTime(oleDate));
    return ::utimensat(AT_FDCWD, HostPath(path).c_str(), times, 0) == 0;
}

namespace {
constexpr const char* kStagingMark = ".zvr";

// Seeded once per thread: reading the system's random source for every staging name costs more than the name.
std::uint32_t StagingNumber() {
    // Each thread has its own generator, so threads never share state.
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<std::uint32_t>(generator());
}
} // namespace

std::size_t FileSystem::RemoveStaleStaging(const std::string& path) const {
    const fs::path host = HostPath(path);
    fs::path folder = host.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // Staging names are "." + file name + ".zvr" + eight hex digits, which the length test below
    // matches exactly.
    const std::string prefix = "." + host.filename().string() + kStagingMark;
    std::size_t removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() == prefix.size() + 8 && name.starts_with(prefix) && it->is_regular_file(ec) &&
            ::unlink(it->path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

bool FileSystem::HardLink(const std::string& from, const std::string& to) const {
    return ::link(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

void FileSystem::WriteFileAtomic(const std::string& path, const std::string& bytes,
                                 const std::function<void()>& beforeRename) const {
    fs::path host = HostPath(path);
    auto existing = StatOf(host);
    if (existing) {
        if (S_ISDIR(existing->st_mode)) {
            ThrowWrite(path, "it is a folder");
        }
        if ((existing->st_mode & kWriteBits) == 0) {
            ThrowWrite(path, "the file is read-only");
        }
        std::error_code ec;
        // Writing through a link replaces the link's target, so the link itself survives the
        // rename.
        if (fs::is_symlink(host, ec)) {
            host = fs::canonical(host, ec);
        }
    }
    fs::path folder = host.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    auto folderStat = StatOf(folder);
    if (!folderStat || !S_ISDIR(folderStat->st_mode)) {
        ThrowWrite(path, "the folder does not exist");
    }
    if ((folderStat->st_mode & kWriteBits) == 0) {
        ThrowWrite(path, "the folder is read-only");
    }

    fs::path staging;
    int fd = -1;
    // Up to 100 random names are tried. O_EXCL never reuses an existing file, and any error other
    // than a name clash stops at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%s%08x", kStagingMark, static_cast<unsigned>(StagingNumber()));
        staging = folder / ("." + host.filename().string() + suffix);
        // Over an existing file the staging file starts private and takes the old mode after
        // writing. A new file gets 0666 reduced by the umask.
        fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            ThrowWrite(path, Reason(errno));
        }
    }
    if (fd < 0) {
        ThrowWrite(path, "no free name for the new content");
    }
    bool ok = WriteAll(fd, bytes);
    // errno is saved after each step because later calls overwrite it.
    int error = errno;
    if (ok && existing) {
        ok = ::fchmod(fd, existing->st_mode & 07777) == 0;
        error = errno;
    }
    if (ok) {
        // The data reaches disk before the rename, so the target never names unwritten content.
        ok = ::fsync(fd) == 0;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The hook runs once the data is durable but before the target is replaced. If it throws, the
    // staging file is removed and the exception passes on.
    if (ok && beforeRename) {
        try {
            beforeRename();
        } catch (...) {
            ::unlink(staging.c_str());
            throw;
        }
    }
    // rename replaces the target in one step, so readers see either the old content or the new.
    if (ok && ::rename(staging.c_str(), host.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(staging.c_str());
        ThrowWrite(path, Reason(error));
    }
}

} // namespace zvr::platform
