#include "platform/TempFiles.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

std::string GetTempPath() {
    char buffer[MAX_PATH + 2] = {};
    DWORD n = GetTempPathA(sizeof buffer, buffer);
    if (n == 0 || n >= sizeof buffer) {
        return "C:\\Windows\\Temp\\";
    }
    return std::string(buffer, n);
}

std::string GetTempFileName(const FileSystem& files, const std::string& dir, const std::string& prefix) {
    // The folder's read-only attribute is honoured as FileSystem honours it.
    if (!files.DirectoryExists(dir) || files.IsReadOnly(dir)) {
        return {};
    }
    char buffer[MAX_PATH + 1] = {};
    if (GetTempFileNameA(win32::AnsiPath(dir).c_str(), prefix.substr(0, 3).c_str(), 0, buffer) == 0) {
        return {};
    }
    return buffer;
}

} // namespace zvr::platform
