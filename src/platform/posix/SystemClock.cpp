/*
 * Gives the local wall-clock time as an OLE Automation date, counted in days from its zero with
 * the time of day as the fraction, and sleeps the calling thread.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace zvr::platform {

namespace {

// Days from 1899-12-30 (OLE date zero) to 1970-01-01.
constexpr double kUnixEpochAsOleDate = 25569.0;

} // namespace

double SystemClock::Now() const {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    // For example, at 12:00 UTC on 1970-01-01 in a zone two hours ahead, localSeconds is 50400,
    // which gives 25569 + 0.5833.
    double localSeconds = static_cast<double>(seconds + local.tm_gmtoff) + (ms % 1000) / 1000.0;
    return kUnixEpochAsOleDate + localSeconds / 86400.0;
}

void SystemClock::Sleep(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace zvr::platform
