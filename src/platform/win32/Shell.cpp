/*
 * Opens addresses through the shell's open verb and launches programs as new processes without
 * waiting for them. Launch refuses a path that does not exist or names a folder, starts the
 * program in its own folder with only its quoted name as command line, and closes both process
 * handles at once.
 */
#include "platform/Shell.h"

#include "platform/win32/WinText.h"

#include <cstdint>
#include <cstdlib>
#include <shellapi.h>

namespace zvr::platform {

HostShell::HostShell(const FileSystem& files, std::string searchPath)
    : files_(files), searchPath_(std::move(searchPath)) {}

// An unset PATH gives an empty search path.
std::string HostShell::DefaultSearchPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "";
}

bool HostShell::Open(const std::string& address) {
    HINSTANCE result =
        ShellExecuteW(nullptr, L"open", win32::WideText(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success as a value above 32.
    return reinterpret_cast<std::intptr_t>(result) > 32;
}

bool HostShell::Launch(const std::string& programPath, bool showWindow) {
    const std::wstring program = win32::WidePath(programPath);
    DWORD attributes = GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return false;
    }
    // The program starts in its own folder, with no arguments: the command line is only its quoted name.
    std::wstring folder = program.substr(0, program.find_last_of(L"\\:") + 1);
    if (folder.size() > 3 && folder.back() == L'\\') {
        folder.pop_back();
    }
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = showWindow ? SW_SHOWNORMAL : SW_HIDE;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

} // namespace zvr::platform
