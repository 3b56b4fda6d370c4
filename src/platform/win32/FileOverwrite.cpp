#include "platform/FileOverwrite.h"

#include "platform/HostFileStreams.h"
#include "platform/win32/WinText.h"
#include <cstdint>

namespace zvr::platform {

// The handle lives in the int, as in FileReader: kernel handles have only 32 significant bits.
namespace {

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

} // namespace

FileOverwrite::~FileOverwrite() {
    Close();
}

bool FileOverwrite::Open(const std::string& hostPath) {
    Close();
    const HANDLE file = CreateFileW(HostPathFromUtf8(hostPath).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    written_ = 0;
    failed_ = false;
    fd_ = file == INVALID_HANDLE_VALUE ? -1 : static_cast<int>(reinterpret_cast<std::intptr_t>(file));
    return fd_ >= 0;
}

bool FileOverwrite::Write(const char* data, std::size_t size) {
    if (fd_ < 0 || failed_) {
        return false;
    }
    while (size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!WriteFile(HandleOf(fd_), data, chunk, &n, nullptr) || n == 0) {
            failed_ = true;
            return false;
        }
        data += n;
        size -= n;
        written_ += n;
    }
    return true;
}

bool FileOverwrite::Close() {
    if (fd_ < 0) {
        return false;
    }
    // Cutting to the same length gives nothing back, so a header of unchanged size costs no freed blocks.
    LARGE_INTEGER end{};
    end.QuadPart = written_;
    bool ok =
        !failed_ && SetFilePointerEx(HandleOf(fd_), end, nullptr, FILE_BEGIN) && SetEndOfFile(HandleOf(fd_));
    ok = CloseHandle(HandleOf(fd_)) && ok;
    fd_ = -1;
    return ok;
}

} // namespace zvr::platform
