#include "platform/NamedMutex.h"

#include "platform/win32/WinText.h"

#include <cstdint>

namespace zvr::platform {

namespace fs = std::filesystem;

// A real named mutex in the session's namespace. The lock folder only anchors the files that go with
// it (the running copy's window address): the user's own temporary folder unless one is given. The
// handle is kept in fd_ (kernel handles have 32 significant bits) and the system closes it however we end.
fs::path NamedMutex::DefaultLockFolder() {
    wchar_t buffer[MAX_PATH + 2] = {};
    DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
    if (n == 0 || n >= MAX_PATH + 2) {
        return {};
    }
    return fs::path(std::wstring(buffer, n));
}

NamedMutex::NamedMutex(const std::string& name, const fs::path& lockFolder) {
    if (!lockFolder.empty()) {
        lockFile_ = lockFolder / (name + ".lock");
    }
    HANDLE mutex = CreateMutexW(nullptr, TRUE, win32::WideText(name).c_str());
    if (mutex == nullptr) {
        return;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        alreadyExists_ = true;
        CloseHandle(mutex);
        return;
    }
    fd_ = static_cast<int>(reinterpret_cast<std::intptr_t>(mutex));
}

NamedMutex::~NamedMutex() {
    if (fd_ != -1) {
        HANDLE mutex = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_));
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

} // namespace zvr::platform
