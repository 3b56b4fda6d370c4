#include "platform/InstanceAddress.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

namespace fs = std::filesystem;

// The lock file is the named mutex's anchor in the user's own temporary folder (NamedMutex): no other
// user can read or plant files there, so the file's attributes are what is checked.

bool WriteAddressFile(const fs::path& file, const std::string& address) {
    // A fresh file each time: whatever stood there (a link, a folder's junction) is not written through.
    const fs::path temporary = file.native() + L".new";
    DeleteFileW(temporary.c_str());
    HANDLE handle =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string text = address + "\r\n";
    DWORD written = 0;
    bool ok = WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0 &&
              written == text.size();
    ok = CloseHandle(handle) != 0 && ok;
    ok = ok && MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!ok) {
        DeleteFileW(temporary.c_str());
    }
    return ok;
}

std::string ReadAddressFile(const fs::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::string text;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
        info.nFileSizeHigh == 0 && info.nFileSizeLow < 4096) {
        char buffer[4096];
        DWORD read = 0;
        if (ReadFile(handle, buffer, sizeof buffer, &read, nullptr)) {
            text.assign(buffer, read);
        }
    }
    CloseHandle(handle);
    return text;
}

} // namespace zvr::platform
