/*
 * Converts between calendar fields and OLE Automation dates using integer day arithmetic, and
 * between OLE dates and host time through the C library's local time. EncodeDateTime checks the
 * fields, counts days from 1970 with DaysFromCivil and shifts them to the 1899-12-30 epoch.
 * DecodeDateTime reverses this through CivilFromDays. The host conversions pass through DateParts
 * with localtime_r and mktime, so their results depend on the process's time zone.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace zvr::platform {

namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kOleEpochFromUnix = -25'569;
// 0100-01-01 and 9999-12-31 as OLE day numbers.
constexpr std::int64_t kFirstDay = -657'434;
constexpr std::int64_t kLastDay = 2'958'465;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March so the leap day falls at the end of the year; January and February
    // count toward the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The result for 1899-12-30 is -25569, which subtracting kOleEpochFromUnix turns into OLE day
    // 0.
    return era * 146'097 + static_cast<std::int64_t>(doe) - 719'468;
}

void CivilFromDays(std::int64_t z, DateParts& parts) {
    z += 719'468;
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const unsigned doe = static_cast<unsigned>(z - era * 146'097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Puts the March-based year back, since months 1 and 2 belong to the next calendar year.
    parts.Year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    parts.Month = static_cast<int>(m);
    parts.Day = static_cast<int>(d);
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

[[noreturn]] void OutOfRange() {
    throw std::out_of_range("Date or time out of range");
}

DateParts PartsFromLocalTime(std::time_t seconds, int millisecond) {
    std::tm local{};
    localtime_r(&seconds, &local);
    DateParts parts;
    parts.Year = local.tm_year + 1900;
    parts.Month = local.tm_mon + 1;
    parts.Day = local.tm_mday;
    parts.Hour = local.tm_hour;
    parts.Minute = local.tm_min;
    // A leap second shows as :60 on some hosts; the OLE date has no room for it.
    parts.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    parts.Millisecond = millisecond;
    return parts;
}

// Seconds since the Unix epoch of a local wall-clock time, and its milliseconds.
std::time_t LocalTimeFromParts(const DateParts& parts) {
    std::tm local{};
    local.tm_year = parts.Year - 1900;
    local.tm_mon = parts.Month - 1;
    local.tm_mday = parts.Day;
    local.tm_hour = parts.Hour;
    local.tm_min = parts.Minute;
    local.tm_sec = parts.Second;
    local.tm_isdst = -1; // let the zone's rules decide
    return mktime(&local);
}

} // namespace

double EncodeDateTime(const DateParts& p) {
    // The month is checked before DaysInMonth indexes its table by month, because || stops at the
    // first test that fails.
    if (p.Year < 100 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
        p.Day > DaysInMonth(p.Year, p.Month) || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59 ||
        p.Second < 0 || p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999) {
        OutOfRange();
    }
    const std::int64_t days =
        DaysFromCivil(p.Year, static_cast<unsigned>(p.Month), static_cast<unsigned>(p.Day)) -
        kOleEpochFromUnix;
    const std::int64_t ms = ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond;
    const double time = static_cast<double>(ms) / kMsPerDay;
    // Before the epoch the time is subtracted: 1899-12-29 06:00 is day -1 plus 0.25 of a day,
    // which gives -1.25.
    return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

DateParts DecodeDateTime(double oleDate) {
    // Written as a negated range test so that NaN, for which every comparison is false, also
    // fails.
    if (!(oleDate > static_cast<double>(kFirstDay - 1) && oleDate < static_cast<double>(kLastDay + 1))) {
        OutOfRange();
    }
    std::int64_t days = static_cast<std::int64_t>(std::trunc(oleDate));
    // The fraction's magnitude is the time of day whatever the sign: trunc(-1.25) = -1 leaves
    // 0.25, which is 06:00 on day -1.
    std::int64_t ms = std::llround(std::fabs(oleDate - static_cast<double>(days)) * kMsPerDay);
    // A time of 23:59:59.9996 rounds to 86400000 ms and becomes 00:00 of the following day. For
    // negative values ++days also moves to the following day, for example from -2 to -1.
    if (ms >= kMsPerDay) { // rounded up to the next midnight
        ms -= kMsPerDay;
        ++days;
        if (days > kLastDay) {
            OutOfRange();
        }
    }
    DateParts parts;
    CivilFromDays(days + kOleEpochFromUnix, parts);
    parts.Millisecond = static_cast<int>(ms % 1000);
    parts.Second = static_cast<int>(ms / 1000 % 60);
    parts.Minute = static_cast<int>(ms / 60'000 % 60);
    parts.Hour = static_cast<int>(ms / 3'600'000);
    return parts;
}

double OleDateFromSystemTime(std::chrono::system_clock::time_point time) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    // Floors toward negative infinity so the milliseconds stay in 0..999; ms = -1 gives seconds -1
    // and 999 ms.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    return EncodeDateTime(
        PartsFromLocalTime(static_cast<std::time_t>(seconds), static_cast<int>(ms - seconds * 1000)));
}

std::chrono::system_clock::time_point SystemTimeFromOleDate(double oleDate) {
    const DateParts parts = DecodeDateTime(oleDate);
    const auto seconds = std::chrono::seconds(LocalTimeFromParts(parts));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            seconds + std::chrono::milliseconds(parts.Millisecond)));
}

double OleDateFromTimeT(std::time_t time) {
    return EncodeDateTime(PartsFromLocalTime(time, 0));
}

std::time_t TimeTFromOleDate(double oleDate) {
    DateParts parts = DecodeDateTime(oleDate);
    std::time_t seconds = LocalTimeFromParts(parts);
    // Rounds to the nearest second with halves going up, so 12:00:00.500 becomes 12:00:01.
    return parts.Millisecond >= 500 ? seconds + 1 : seconds;
}

} // namespace zvr::platform
