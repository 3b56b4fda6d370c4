#include "platform/FileSystem.h"

#include "platform/Text.h"
#include "platform/Wildcard.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

namespace zvr::platform {

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::optional<DWORD> AttributesOf(const std::string& path) {
    DWORD attributes = GetFileAttributesW(win32::WidePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return std::nullopt;
    }
    return attributes;
}

bool IsFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnlyAttribute(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

[[noreturn]] void ThrowWrite(const std::string& path, const std::string& why) {
    throw EFileError("Cannot write file \"" + path + "\": " + why);
}

// The folder part of a path, with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
    auto sep = std::find_if(path.rbegin(), path.rend(), [](char c) { return IsSeparator(c) || c == ':'; });
    return std::string(path.begin(), sep.base());
}

std::string NameOf(const std::string& path) {
    return path.substr(FolderOf(path).size());
}

// Every entry of the mask's folder that matches it by our own rule, "." and ".." left out. The folder is
// read whole: the system's own matching differs between Windows and Wine (Wine's "*.hs?" leaves out
// "c.hs") and would let a match through an 8.3 alias alone count.
template <typename Take> void Enumerate(const std::string& mask, Take take) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(win32::WidePath(FolderOf(mask) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    const std::string pattern = NameOf(mask);
    do {
        // A name with a letter the program cannot write is one it could not open either: left out.
        const std::optional<std::string> name = win32::ProgramText(found.cFileName);
        if (name && *name != "." && *name != ".." && MatchesMask(pattern, *name)) {
            take(*name, found.dwFileAttributes);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

} // namespace

bool FileSystem::FileExists(const std::string& path) const {
    auto attributes = AttributesOf(path);
    return attributes && !IsFolder(*attributes);
}

bool FileSystem::DirectoryExists(const std::string& path) const {
    auto attributes = AttributesOf(path);
    return attributes && IsFolder(*attributes);
}

FileSystem::Mask FileSystem::SplitMask(const std::string& mask) const {
    return {HostPath(FolderOf(mask)), NameOf(mask)};
}

std::vector<std::string> FileSystem::ListEntries(const std::string& mask) const {
    std::vector<std::string> names;
    Enumerate(mask, [&](const std::string& name, DWORD) { names.push_back(name); });
    return names;
}

std::vector<std::string> FileSystem::ListFiles(const std::string& mask) const {
    std::vector<std::string> names;
    Enumerate(mask, [&](const std::string& name, DWORD attributes) {
        if (!IsFolder(attributes)) {
            names.push_back(name);
        }
    });
    SortFileNames(names);
    return names;
}

bool FileSystem::SetArchiveOnly(const std::string& path) const {
    auto attributes = AttributesOf(path);
    if (!attributes) {
        return false;
    }
    DWORD archive = IsFolder(*attributes) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    return SetFileAttributesW(win32::WidePath(path).c_str(), archive) != 0;
}

bool FileSystem::SetReadOnly(const std::string& path) const {
    auto attributes = AttributesOf(path);
    return attributes &&
           SetFileAttributesW(win32::WidePath(path).c_str(), *attributes | FILE_ATTRIBUTE_READONLY) != 0;
}

bool FileSystem::IsReadOnly(const std::string& path) const {
    // Windows sets the mark on customised folders (Documents, a folder with a desktop.ini) and never lets
    // it refuse a write inside them: only a file's mark refuses writes.
    auto attributes = AttributesOf(path);
    return attributes && !IsFolder(*attributes) && IsReadOnlyAttribute(*attributes);
}

std::string SystemReasonMessage(const std::error_code& reason) {
    return reason.category() == std::system_category() ? win32::ErrorText(static_cast<DWORD>(reason.value()))
                                                       : reason.message();
}

namespace {

std::error_code LastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

} // namespace

bool FileSystem::DeleteFile(const std::string& path, std::error_code& reason) const {
    reason.clear();
    auto attributes = AttributesOf(path);
    if (!attributes) {
        reason = LastError();
        return false;
    }
    if (IsFolder(*attributes) || IsReadOnlyAttribute(*attributes)) {
        // What DeleteFileW itself answers for both.
        reason = std::error_code(ERROR_ACCESS_DENIED, std::system_category());
        return false;
    }
    if (DeleteFileW(win32::WidePath(path).c_str()) == 0) {
        reason = LastError();
        return false;
    }
    return true;
}

bool FileSystem::MoveFile(const std::string& from, const std::string& to, std::error_code& reason) const {
    reason.clear();
    // Without MOVEFILE_REPLACE_EXISTING an existing target is refused, except the source itself under
    // another letter case, which is a rename.
    if (!MoveFileExW(win32::WidePath(from).c_str(), win32::WidePath(to).c_str(), MOVEFILE_COPY_ALLOWED)) {
        reason = LastError();
        return false;
    }
    const std::string wanted = NameOf(to);
    if (wanted == NameOf(from) || UpperCaseAnsi(wanted) != UpperCaseAnsi(NameOf(from))) {
        return true;
    }
    // A change of letter case alone: Wine reports it done and keeps the old name. Through a free name the
    // new one is written as given.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(win32::WidePath(to).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return true;
    }
    FindClose(search);
    if (win32::WidePath(wanted) != found.cFileName) {
        const std::wstring staging = win32::WidePath(FolderOf(to) + "." + wanted + ".zvrcase");
        if (MoveFileExW(win32::WidePath(to).c_str(), staging.c_str(), 0)) {
            MoveFileExW(staging.c_str(), win32::WidePath(to).c_str(), 0);
        }
    }
    return true;
}

bool FileSystem::CreateDirectory(const std::string& path) const {
    return CreateDirectoryW(win32::WidePath(path).c_str(), nullptr) != 0;
}

FileReader FileSystem::OpenRead(const std::string& path) const {
    if (auto attributes = AttributesOf(path); attributes && IsFolder(*attributes)) {
        throw EFileError("Cannot open file \"" + path + "\": it is a folder");
    }
    HANDLE file = CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw EFileError("Cannot open file \"" + path + "\": " + win32::ErrorText(GetLastError()));
    }
    // Kernel handles have only 32 significant bits (FileReader keeps them in an int).
    return FileReader(static_cast<int>(reinterpret_cast<std::intptr_t>(file)), path);
}

std::optional<double> FileSystem::FileAge(const std::string& path) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(win32::WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
        return std::nullopt;
    }
    return win32::OleDateFromFileTime(data.ftLastWriteTime, true);
}

bool FileSystem::SetFileAge(const std::string& path, double oleDate) const {
    FILETIME time{};
    if (!win32::FileTimeFromOleDate(oleDate, time)) {
        return false;
    }
    HANDLE file = CreateFileW(win32::WidePath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = SetFileTime(file, nullptr, nullptr, &time) != 0;
    CloseHandle(file);
    return ok;
}

namespace {
constexpr const char* kStagingMark = ".zvr";
} // namespace

std::size_t FileSystem::RemoveStaleStaging(const std::string& path) const {
    const std::string folder = FolderOf(path);
    const std::string prefix = "." + NameOf(path) + kStagingMark;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(win32::WidePath(folder + prefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    std::size_t removed = 0;
    do {
        // The search also matches through 8.3 aliases; only our own eight-digit names count.
        const std::string name = win32::ProgramText(found.cFileName).value_or(std::string());
        if (name.size() == prefix.size() + 8 && name.starts_with(prefix) &&
            !IsFolder(found.dwFileAttributes) && DeleteFileW(win32::WidePath(folder + name).c_str())) {
            ++removed;
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return removed;
}

bool FileSystem::HardLink(const std::string& from, const std::string& to) const {
    return CreateHardLinkW(win32::WidePath(to).c_str(), win32::WidePath(from).c_str(), nullptr) != 0;
}

void FileSystem::WriteFileAtomic(const std::string& path, const std::string& bytes,
                                 const std::function<void()>& beforeRename) const {
    if (auto existing = AttributesOf(path)) {
        if (IsFolder(*existing)) {
            ThrowWrite(path, "it is a folder");
        }
        if (IsReadOnlyAttribute(*existing)) {
            ThrowWrite(path, "the file is read-only");
        }
    }
    std::string folder = FolderOf(path);
    auto folderAttributes = AttributesOf(folder.empty() ? "." : folder);
    if (!folderAttributes || !IsFolder(*folderAttributes)) {
        ThrowWrite(path, "the folder does not exist");
    }
    // A folder's read-only mark is not asked: Windows ignores it for what is written inside (IsReadOnly),
    // and a folder that really refuses writes says so when the new file is made below.

    std::random_device random;
    std::string staging;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%s%08x", kStagingMark, static_cast<unsigned>(random()));
        staging = folder + "." + NameOf(path) + suffix;
        file = CreateFileW(win32::WidePath(staging).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            ThrowWrite(path, win32::ErrorText(GetLastError()));
        }
    }
    if (file == INVALID_HANDLE_VALUE) {
        ThrowWrite(path, "no free name for the new content");
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) != 0;
        done += written;
    }
    DWORD error = ok ? 0 : GetLastError();
    if (ok && !FlushFileBuffers(file)) {
        ok = false;
        error = GetLastError();
    }
    CloseHandle(file);
    if (ok && beforeRename) {
        try {
            beforeRename();
        } catch (...) {
            DeleteFileW(win32::WidePath(staging).c_str());
            throw;
        }
    }
    if (ok && !MoveFileExW(win32::WidePath(staging).c_str(), win32::WidePath(path).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ok = false;
        error = GetLastError();
    }
    if (!ok) {
        DeleteFileW(win32::WidePath(staging).c_str());
        ThrowWrite(path, win32::ErrorText(error));
    }
}

} // namespace zvr::platform
