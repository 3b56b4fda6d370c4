/*
 * Reads the local wall time as an OLE date and blocks the calling thread for given milliseconds.
 */
#include "platform/Clock.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

double SystemClock::Now() const {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return win32::OleDateFromSystemTime(st);
}

void SystemClock::Sleep(unsigned ms) {
    ::Sleep(ms);
}

} // namespace zvr::platform
