#pragma once

#include <cstdint>

namespace zvr::platform {

// Last-write times as the program sees them: OLE Automation dates (days
// since 1899-12-30, the fraction being the time of day) in local time, at
// the two-second resolution of Windows file dates (seconds rounded down to
// an even number).
double FileTimeToOleDate(std::int64_t unixSeconds);

// The host time of a local OLE date, to the nearest second. Dates before
// 1899-12-30 are not supported.
std::int64_t OleDateToFileTime(double oleDate);

} // namespace zvr::platform
