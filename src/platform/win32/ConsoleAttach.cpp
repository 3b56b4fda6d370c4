/*
 * Points stdout and stderr at the parent process's console when the program lacks them, leaving
 * any stream that already leads somewhere untouched.
 */
#include "platform/ConsoleAttach.h"

#include "platform/win32/WinText.h"
#include <cstdio>

namespace zvr::platform {

namespace {

// True when the standard handle is set and the system knows its type, such as a file, pipe or
// console.
bool Led(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

void UseParentConsole() {
    const bool output = Led(STD_OUTPUT_HANDLE);
    const bool errors = Led(STD_ERROR_HANDLE);
    if (output && errors) {
        return;
    }
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        return; // started from the desktop: nobody to tell
    }
    FILE* stream = nullptr;
    if (!output) {
        freopen_s(&stream, "CONOUT$", "w", stdout);
    }
    if (!errors) {
        freopen_s(&stream, "CONOUT$", "w", stderr);
    }
}

} // namespace zvr::platform
