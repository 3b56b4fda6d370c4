#pragma once

#include <chrono>
#include <ctime>

namespace zvr::platform {

// Dates and times travel as OLE Automation dates: days since 1899-12-30, the
// fraction being the time of day in local time. Before 1899-12-30 the value
// keeps that convention: the integer part counts days backwards and the
// fraction still adds the time of day, so 1899-12-29 06:00 is -1.25 and values
// between -1 and 0 belong to 1899-12-30 like their positive counterparts.
// The valid range is 0100-01-01 to 9999-12-31.

// A calendar date and wall-clock time, all fields counted as people do
// (Month 1..12, Day 1..31, Hour 0..23).
struct DateParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Throws std::out_of_range for a field outside its range or a date outside
// the valid range.
double EncodeDateTime(const DateParts& parts);
// Rounds to the nearest millisecond. Throws std::out_of_range for NaN and
// values outside the valid range.
DateParts DecodeDateTime(double oleDate);

// Conversions to and from the host clock, through the local time zone.
double OleDateFromSystemTime(std::chrono::system_clock::time_point time);
std::chrono::system_clock::time_point SystemTimeFromOleDate(double oleDate);
double OleDateFromTimeT(std::time_t time);
std::time_t TimeTFromOleDate(double oleDate);

} // namespace zvr::platform
