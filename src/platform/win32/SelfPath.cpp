/*
 * Finds the running executable's full path, doubling the buffer from MAX_PATH until
 * GetModuleFileNameW's answer fits.
 */
#include "platform/SelfPath.h"

#include "platform/win32/WinText.h"

#include <vector>

namespace zvr::platform {

std::filesystem::path SelfExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return {};
        }
        // A result equal to the buffer size means the path was cut short.
        if (n < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace zvr::platform
