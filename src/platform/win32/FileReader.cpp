/*
 * Win32 side of FileReader: each query and move works straight on the handle kept in the int, and
 * each failure throws EFileError naming the file and the system's reason text. Release closes the
 * handle unless it is -1.
 */
#include "platform/FileReader.h"

#include "platform/FileError.h"
#include "platform/win32/WinText.h"

#include <algorithm>
#include <cstdint>

namespace zvr::platform {

// The reader keeps a Win32 file handle in its int: kernel handles have only 32 significant bits, so
// the value survives the round trip (-1 being INVALID_HANDLE_VALUE).
namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

std::string Reason() {
    return win32::ErrorText(GetLastError());
}

} // namespace

void FileReader::Release() noexcept {
    if (fd_ != -1) {
        CloseHandle(HandleOf(fd_));
    }
}

std::int64_t FileReader::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(HandleOf(fd_), &size)) {
        throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
    }
    return size.QuadPart;
}

double FileReader::LastWriteTime() const {
    FILETIME written{};
    if (!GetFileTime(HandleOf(fd_), nullptr, nullptr, &written)) {
        throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
    }
    return win32::OleDateFromFileTime(written, true);
}

void FileReader::Seek(std::int64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    // A negative offset throws before any system call, so its reason text comes from whatever
    // error was last set.
    if (offset < 0 || !SetFilePointerEx(HandleOf(fd_), to, nullptr, FILE_BEGIN)) {
        throw EFileError("Cannot seek in file \"" + name_ + "\": " + Reason());
    }
}

std::size_t FileReader::ReadSome(char* buffer, std::size_t count) {
    // At most 2^30 bytes per call keeps the count within a DWORD; a successful read of zero bytes
    // means the end of the file.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(HandleOf(fd_), buffer, chunk, &n, nullptr)) {
        throw EFileError("Cannot read file \"" + name_ + "\": " + Reason());
    }
    return n;
}

} // namespace zvr::platform
