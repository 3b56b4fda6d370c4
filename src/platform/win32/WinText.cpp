/*
 * Converts text, paths and times between the program's own ANSI form and what Win32 calls take.
 * Program text goes to UTF-8 through Charset.h's AnsiToUtf8 and then to UTF-16, and comes back the
 * reverse way; ProgramText gives nothing when a character has no ANSI form. Texts of the system's
 * own byte formats use the system code page instead. Dates pass from FILETIME in UTC, through
 * local SYSTEMTIME under the time zone's rules, to OLE dates built from DateTime.h's parts, and
 * back.
 */
#include "platform/win32/WinText.h"

#include "platform/Charset.h"
#include "platform/DateTime.h"

#include <stdexcept>

namespace zvr::platform::win32 {

std::string ErrorText(DWORD error) {
    // Asked for in UTF-16 and turned into the program's own ANSI text, whatever the system's code page.
    wchar_t buffer[512] = {};
    // The buffer size is given in wide characters, not bytes, hence the division. The count
    // returned excludes any terminator and is 0 on failure; the failure case then falls through to
    // the "error N" text below.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                             buffer, sizeof buffer / sizeof buffer[0], nullptr);
    std::string text = Utf8ToAnsi(Utf8FromWide(std::wstring(buffer, n)));
    // Trims the line break that system messages end with, so "Access is denied.\r\n" becomes
    // "Access is denied.".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    // An unknown code, or a message of nothing but blanks, still gives a readable text: code 12345
    // becomes "error 12345".
    if (text.empty()) {
        text = "error " + std::to_string(error);
    }
    return text;
}

std::string AnsiPath(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '/') {
            c = '\\';
        }
    }
    return out;
}

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    // Two calls: the first, with no buffer, returns the length in UTF-16 units, and the second
    // fills the string. The size is passed explicitly, so no terminator is counted. A length of 0
    // yields an empty string rather than a negative size.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    }
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    // The same two-call pattern, this time counting UTF-8 bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr,
                            nullptr);
    }
    return utf8;
}

std::wstring WideText(const std::string& text) {
    // Going through UTF-8 means the program's own charset decides each character, whatever code
    // page the system runs with.
    return WideFromUtf8(AnsiToUtf8(text));
}

std::wstring WidePath(const std::string& path) {
    return WideText(AnsiPath(path));
}

std::optional<std::string> ProgramText(const std::wstring& wide) {
    // Gives nullopt whenever Utf8ToAnsiExact refuses the text, rather than returning a lossy
    // approximation.
    return Utf8ToAnsiExact(Utf8FromWide(wide));
}

std::wstring WideFromCodePage(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    // CP_ACP is the system's active code page, so the same bytes can give different characters on
    // differently configured systems, exactly as the ANSI calls would.
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    }
    return wide;
}

std::string CodePageFromWide(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                            nullptr);
    }
    return text;
}

std::filesystem::path HostPathOf(const std::string& ansiPath) {
    // Building from std::u8string makes the path read the bytes as UTF-8 rather than in the native
    // narrow encoding.
    const std::string utf8 = AnsiToUtf8(AnsiPath(ansiPath));
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

double OleDateFromSystemTime(const SYSTEMTIME& time) {
    // Copied field by field with no zone applied: the SYSTEMTIME is taken as already local.
    DateParts parts;
    parts.Year = time.wYear;
    parts.Month = time.wMonth;
    parts.Day = time.wDay;
    parts.Hour = time.wHour;
    parts.Minute = time.wMinute;
    parts.Second = time.wSecond;
    parts.Millisecond = time.wMilliseconds;
    return EncodeDateTime(parts);
}

double OleDateFromFileTime(const FILETIME& time, bool twoSeconds) {
    // FileTimeToLocalFileTime would apply today's offset to every date: a file written in winter would
    // read an hour off all summer. The time zone's rules give the offset of the file's own date.
    SYSTEMTIME utc{};
    SYSTEMTIME st{};
    if (!FileTimeToSystemTime(&time, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &st)) {
        return 0;
    }
    if (twoSeconds) {
        // Clearing bit 0 rounds down to an even second: 37 becomes 36, and milliseconds are
        // dropped.
        st.wSecond = static_cast<WORD>(st.wSecond & ~1);
        st.wMilliseconds = 0;
    }
    return OleDateFromSystemTime(st);
}

bool FileTimeFromOleDate(double oleDate, FILETIME& time) {
    DateParts parts;
    try {
        // A date that DecodeDateTime rejects by throwing comes back as false.
        parts = DecodeDateTime(oleDate);
    } catch (const std::exception&) {
        return false;
    }
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(parts.Year);
    st.wMonth = static_cast<WORD>(parts.Month);
    st.wDay = static_cast<WORD>(parts.Day);
    st.wHour = static_cast<WORD>(parts.Hour);
    st.wMinute = static_cast<WORD>(parts.Minute);
    st.wSecond = static_cast<WORD>(parts.Second);
    st.wMilliseconds = static_cast<WORD>(parts.Millisecond);
    SYSTEMTIME utc{};
    // Local parts are turned into UTC using the time zone's rules for that same date, then into a
    // FILETIME. A failure in either step returns false.
    return TzSpecificLocalTimeToSystemTime(nullptr, &st, &utc) && SystemTimeToFileTime(&utc, &time);
}

} // namespace zvr::platform::win32
