/*
 * Converts between host seconds and local OLE dates by going through a civil year, month and day.
 * Local time comes from localtime_r and mktime, and day counts from two pure functions. Each
 * counts days from 1970-01-01 in 400-year eras of 146097 days with the year starting in March, so
 * the leap day falls at the year's end.
 */
#include "platform/FileTime.h"

#include <cmath>
#include <ctime>

namespace zvr::platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Worked case 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080; 4 * 146097 +
    // 135080 - 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    // Shifts day 0 from 1970-01-01 to 0000-03-01 so the era arithmetic of DaysFromCivil can be run
    // backwards; January and February then belong to the next year, hence the final + (m <= 2).
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Negative, since the OLE epoch lies before 1970.
constexpr std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

} // namespace

double FileTimeToOleDate(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Clearing the low bit rounds down to an even second: 37 becomes 36, so 12:00:37 gives a
    // fraction of 43236 / 86400.
    const int evenSecond = local.tm_sec & ~1;
    const std::int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                            static_cast<unsigned>(local.tm_mday)) -
                              kOleEpochDays;
    const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + evenSecond;
    return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

std::int64_t OleDateToFileTime(double oleDate) {
    auto days = static_cast<std::int64_t>(std::floor(oleDate));
    auto seconds =
        static_cast<std::int64_t>(std::llround((oleDate - static_cast<double>(days)) * kSecondsPerDay));
    // Rounding can reach a whole day: a fraction of 0.9999999 gives 86400 seconds, which becomes 0
    // seconds of the next day.
    if (seconds >= kSecondsPerDay) {
        ++days;
        seconds -= kSecondsPerDay;
    }
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days + kOleEpochDays, year, month, day);
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = static_cast<int>(month) - 1;
    local.tm_mday = static_cast<int>(day);
    local.tm_hour = static_cast<int>(seconds / 3600);
    local.tm_min = static_cast<int>(seconds / 60 % 60);
    local.tm_sec = static_cast<int>(seconds % 60);
    // Lets mktime decide whether daylight saving applies to that local time.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace zvr::platform
