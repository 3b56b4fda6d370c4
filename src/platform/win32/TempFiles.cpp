#include "platform/TempFiles.h"

#include "platform/win32/WinText.h"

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

} // namespace zvr::platform
