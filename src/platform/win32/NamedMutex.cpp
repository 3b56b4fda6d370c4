#include "platform/NamedMutex.h"

#include "platform/win32/WinText.h"

#include <cstdint>

namespace zvr::platform {

namespace fs = std::filesystem;

// A real named mutex in the session's namespace; the lock folder has no meaning here. The handle is
// kept in fd_ (kernel handles have 32 significant bits) and the system closes it however we end.
fs::path NamedMutex::DefaultLockFolder() {
    return {};
}

NamedMutex::NamedMutex(const std::string& name, const fs::path& /*lockFolder*/) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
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
