#include "platform/Clock.h"

#include "platform/DateTime.h"
#include "platform/win32/WinText.h"

namespace zvr::platform {

double SystemClock::Now() const {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    DateParts parts;
    parts.Year = st.wYear;
    parts.Month = st.wMonth;
    parts.Day = st.wDay;
    parts.Hour = st.wHour;
    parts.Minute = st.wMinute;
    parts.Second = st.wSecond;
    parts.Millisecond = st.wMilliseconds;
    return EncodeDateTime(parts);
}

void SystemClock::Sleep(unsigned ms) {
    ::Sleep(ms);
}

} // namespace zvr::platform
