#include "platform/TempFiles.h"

#include "platform/win32/WinText.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace zvr::platform {

namespace {

// The system's answer of a call that fills a wide buffer and says how much it needs when it is too small.
template <typename Call> std::wstring WideAnswer(Call call) {
    std::vector<wchar_t> buffer(MAX_PATH + 2);
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD n = call(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return {};
        }
        if (n < buffer.size()) {
            return std::wstring(buffer.data(), n);
        }
        buffer.resize(n + 1);
    }
    return {};
}

} // namespace

std::string GetTempPath() {
    const std::wstring wide =
        WideAnswer([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
    if (wide.empty()) {
        return "C:\\Windows\\Temp\\";
    }
    if (auto path = win32::ProgramText(wide)) {
        return *path;
    }
    // A folder with a letter the program cannot write (a user name in another alphabet) is named by its
    // short form, which the system makes of plain letters.
    const std::wstring shortForm = WideAnswer(
        [&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(wide.c_str(), buffer, size); });
    if (auto path = win32::ProgramText(shortForm); path && !shortForm.empty()) {
        return *path;
    }
    return "C:\\Windows\\Temp\\";
}

std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    // A folder's read-only mark refuses nothing on Windows (FileSystem::IsReadOnly): the system's own
    // refusal is the answer.
    if (!files.DirectoryExists(dir)) {
        return {};
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    if (GetTempFileNameW(win32::WidePath(dir).c_str(), win32::WidePath(prefix.substr(0, 3)).c_str(), 0,
                         buffer) == 0) {
        return {};
    }
    // The name is made of the folder as given and hex digits, all of which the program can write.
    return win32::ProgramText(buffer).value_or(std::string());
}

namespace {

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// The number a new name takes next: where the system's own numbering for unique number 0 starts (the tick
// count), but past the last one this process took, so that a name just given back is not asked for again
// at once (a file another program still holds open may linger under it). Shared by every file the process
// makes.
std::atomic<unsigned> lastNumber{0};

unsigned FirstNumber() {
    unsigned number = GetTickCount() & 0xFFFF;
    const unsigned last = lastNumber.load();
    if (last - number < 10) {
        number = last + 1;
    }
    number &= 0xFFFF;
    return number == 0 ? 1 : number;
}

// Creation refused for a reason another name may not meet.
bool NameTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_SHARING_VIOLATION;
}

} // namespace

SelfDeletingFile::~SelfDeletingFile() {
    Remove();
}

bool SelfDeletingFile::Create(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    (void)files;
    Remove();
    // The name is put together here as the temporary-file call puts it together for a number of its
    // caller's (the folder, the prefix, the number in hexadecimal, ".tmp"): that call would first look the
    // folder up by name, a look-up the creation below makes anyway.
    std::wstring folder = win32::WidePath(dir);
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder.push_back(L'\\');
    }
    const std::wstring stem = folder + win32::WidePath(prefix.substr(0, 3));
    const unsigned first = FirstNumber();
    // A name whose file is still being deleted (another program holds it) answers "access denied": a few
    // of those in a row are passed over, more mean the folder refuses every new file.
    int refusals = 0;
    unsigned number = first;
    do {
        wchar_t hex[8] = {};
        swprintf(hex, 8, L"%X", number);
        const std::wstring name = stem + hex + L".tmp";
        const HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            lastNumber = number;
            handle_ = reinterpret_cast<std::intptr_t>(file);
            // The name is made of the folder as given and hex digits, all of which the program can write.
            path_ = win32::ProgramText(name).value_or(std::string());
            hostPath_.clear();
            return true;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && ++refusals <= 8) {
            // Passed over, as a taken name is.
        } else if (!NameTaken(error)) {
            return false;
        }
        number = number % 0xFFFF + 1;
    } while (number != first);
    return false;
}

bool SelfDeletingFile::Write(const char* data, std::size_t size) {
    if (handle_ == -1) {
        return false;
    }
    while (size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!WriteFile(HandleOf(handle_), data, chunk, &n, nullptr) || n == 0) {
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void SelfDeletingFile::Remove() {
    if (handle_ == -1) {
        return;
    }
    const HANDLE file = HandleOf(handle_);
    handle_ = -1;
    // A read-only mark set meanwhile would keep the file from being deleted at the close: it is taken off
    // through the handle first. The handle answers without a look-up by name, which for a name that is
    // gone costs Wine a read of the whole folder (it looks for the name in other cases).
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) &&
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        FILE_BASIC_INFO writable{};
        writable.FileAttributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
        if (writable.FileAttributes == 0) {
            writable.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        }
        SetFileInformationByHandle(file, FileBasicInfo, &writable, sizeof writable);
    }
    CloseHandle(file);
    path_.clear();
}

} // namespace zvr::platform
