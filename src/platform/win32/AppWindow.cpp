// The app window of HostShell (platform/Shell.h) on Windows: Edge, which every Windows 10 and 11 has, else
// Chrome, started with --app= so the page gets a window of its own without the browser's tabs and bars.
#include "platform/Shell.h"

#include "platform/win32/WinText.h"

#include <cstdlib>
#include <string>

namespace zvr::platform {

namespace {

std::wstring Wide(const std::string& text, UINT codePage) {
    if (text.empty()) {
        return {};
    }
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

std::wstring FindBrowser() {
    const wchar_t* programs[] = {L"\\Microsoft\\Edge\\Application\\msedge.exe",
                                 L"\\Google\\Chrome\\Application\\chrome.exe"};
    const wchar_t* folders[] = {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"};
    for (const wchar_t* program : programs) {
        for (const wchar_t* folder : folders) {
            const std::wstring base = Environment(folder);
            if (base.empty()) {
                continue;
            }
            const std::wstring candidate = base + program;
            const DWORD attributes = GetFileAttributesW(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                return candidate;
            }
        }
    }
    return {};
}

} // namespace

bool HostShell::OpenAppWindow(const std::string& address, int width, int height) {
    const std::wstring browser = FindBrowser();
    if (browser.empty()) {
        return false;
    }
    // The address is the window server's own (ASCII, no quotes or blanks).
    std::wstring commandLine = L"\"" + browser + L"\" --app=" + Wide(address, CP_ACP) + L" --window-size=" +
                               std::to_wstring(width) + L"," + std::to_wstring(height);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(browser.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace zvr::platform
