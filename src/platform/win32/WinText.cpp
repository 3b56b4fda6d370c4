#include "platform/win32/WinText.h"

#include "platform/Charset.h"
#include "platform/DateTime.h"

#include <stdexcept>

namespace zvr::platform::win32 {

std::string ErrorText(DWORD error) {
    char buffer[512] = {};
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, buffer,
                             sizeof buffer, nullptr);
    std::string text(buffer, n);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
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

std::filesystem::path HostPathOf(const std::string& ansiPath) {
    const std::string utf8 = AnsiToUtf8(AnsiPath(ansiPath));
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

double OleDateFromFileTime(const FILETIME& time, bool twoSeconds) {
    FILETIME local{};
    SYSTEMTIME st{};
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st)) {
        return 0;
    }
    DateParts parts;
    parts.Year = st.wYear;
    parts.Month = st.wMonth;
    parts.Day = st.wDay;
    parts.Hour = st.wHour;
    parts.Minute = st.wMinute;
    parts.Second = twoSeconds ? (st.wSecond & ~1) : st.wSecond;
    parts.Millisecond = twoSeconds ? 0 : st.wMilliseconds;
    return EncodeDateTime(parts);
}

bool FileTimeFromOleDate(double oleDate, FILETIME& time) {
    DateParts parts;
    try {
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
    FILETIME local{};
    return SystemTimeToFileTime(&st, &local) && LocalFileTimeToFileTime(&local, &time);
}

} // namespace zvr::platform::win32
