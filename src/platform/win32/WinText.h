#pragma once

// Helpers shared by the Win32 implementation only; nothing outside platform/win32 includes this.
#include <winsock2.h>
#include <windows.h>

// windows.h turns these into macros for its ANSI and wide variants; here they are our own methods.
#undef CreateDirectory
#undef DeleteFile
#undef GetPrivateProfileString
#undef GetTempFileName
#undef GetTempPath
#undef MoveFile
#undef WritePrivateProfileString

#include <filesystem>
#include <string>

namespace zvr::platform::win32 {

// The system's message for a Win32 error code, without the trailing line break.
std::string ErrorText(DWORD error);

// A program path as the ANSI Win32 calls take it: '/' becomes '\'.
std::string AnsiPath(const std::string& path);

// The host path of an ANSI path, for the standard library (which takes UTF-8 on Windows too).
std::filesystem::path HostPathOf(const std::string& ansiPath);

// FILETIME (UTC) to a local OLE date; seconds rounded down to an even number when twoSeconds is set.
double OleDateFromFileTime(const FILETIME& time, bool twoSeconds);
bool FileTimeFromOleDate(double oleDate, FILETIME& time);

} // namespace zvr::platform::win32
