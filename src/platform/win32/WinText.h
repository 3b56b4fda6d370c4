#pragma once

// Helpers shared by the Win32 implementation only; nothing outside platform/win32 includes this.
// winsock2.h before windows.h, or windows.h brings the old winsock.h.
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
#include <optional>
#include <string>

namespace zvr::platform::win32 {

// The system's message for a Win32 error code, without the trailing line break.
std::string ErrorText(DWORD error);

// A program path with '/' turned into '\\'.
std::string AnsiPath(const std::string& path);

// A program path (ANSI text, Charset.h) as the wide Win32 calls take it, '/' turned into '\\'. The
// program's own conversion is used, not the system's code page: a path the program can name reaches the
// same file whatever code page the system runs with.
std::wstring WidePath(const std::string& path);
// Program text (an address, a name) in UTF-16, as it is.
std::wstring WideText(const std::string& text);
// A name or path the system gave in UTF-16 as program text; nothing when a character has no ANSI form.
std::optional<std::string> ProgramText(const std::wstring& wide);
// UTF-8 and UTF-16.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// Texts of the system's ANSI byte formats (the private-profile files): the system's code page, as the
// ANSI calls would have converted them.
std::wstring WideFromCodePage(const std::string& text);
std::string CodePageFromWide(const std::wstring& wide);

// The host path of an ANSI path, for the standard library (which takes UTF-8 on Windows too).
std::filesystem::path HostPathOf(const std::string& ansiPath);

// FILETIME (UTC) to a local OLE date with the offset from UTC in force on that date (daylight-saving
// time or not), as the C library's localtime does; seconds rounded down to an even number when twoSeconds
// is set. FileTimeFromOleDate is its inverse.
double OleDateFromFileTime(const FILETIME& time, bool twoSeconds);
// A local SYSTEMTIME as an OLE date, to the millisecond.
double OleDateFromSystemTime(const SYSTEMTIME& time);
bool FileTimeFromOleDate(double oleDate, FILETIME& time);

} // namespace zvr::platform::win32
