#include "platform/RewrittenFile.h"

#include "platform/HostFileStreams.h"
#include "platform/win32/WinText.h"

namespace zvr::platform {

namespace {

HANDLE HandleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

} // namespace

std::intptr_t RewrittenFile::OpenName(const std::string& hostPath) {
    // Others may read and rewrite it while it is held, but not delete or rename it: a file deleted while a
    // handle to it is open stays under its name until that handle closes, and Wine does not tell so, so
    // the writes that followed would go with it. (A program outside Wine may still remove the name; the look
    // at the name before each write notices that.)
    const HANDLE file =
        CreateFileW(HostPathFromUtf8(hostPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(file);
}

// Windows names no file by its identity without opening it, so the file the name reaches is compared with
// the one held by what both answer without an open: size, creation and last-write times (to 100 ns) and
// the attributes. A deleted or renamed file is not found, a read-only or folder one refused, and another
// file under the name differs in its times.
bool RewrittenFile::StillHeld() const {
    WIN32_FILE_ATTRIBUTE_DATA named{};
    if (!GetFileAttributesExW(HostPathFromUtf8(hostPath_).c_str(), GetFileExInfoStandard, &named) ||
        (named.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(HandleOf(handle_), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(HandleOf(handle_), FileStandardInfo, &standard, sizeof standard) ||
        standard.DeletePending) {
        return false;
    }
    auto fileTime = [](const LARGE_INTEGER& time) {
        FILETIME converted{};
        converted.dwLowDateTime = static_cast<DWORD>(time.LowPart);
        converted.dwHighDateTime = static_cast<DWORD>(time.HighPart);
        return converted;
    };
    const ULONGLONG namedSize = (static_cast<ULONGLONG>(named.nFileSizeHigh) << 32) | named.nFileSizeLow;
    return namedSize == static_cast<ULONGLONG>(standard.EndOfFile.QuadPart) &&
           SameTime(named.ftCreationTime, fileTime(basic.CreationTime)) &&
           SameTime(named.ftLastWriteTime, fileTime(basic.LastWriteTime));
}

bool RewrittenFile::Write(const std::string& bytes) {
    if (!IsOpen()) {
        return false;
    }
    const HANDLE file = HandleOf(handle_);
    // From the start: a position is the handle's own, so moving it asks the system for nothing more.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &n, nullptr) || n == 0) {
            return false;
        }
        done += n;
    }
    // Cut only what is left of a longer old content: a header of unchanged size gives no blocks back.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        return false;
    }
    if (size.QuadPart <= static_cast<LONGLONG>(bytes.size())) {
        return true;
    }
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(bytes.size());
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end) != 0;
}

void RewrittenFile::Release() {
    if (IsOpen()) {
        CloseHandle(HandleOf(handle_));
        handle_ = -1;
    }
    hostPath_.clear();
}

} // namespace zvr::platform
