#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zvr::platform {

// The user's conventions for numbers, dates and times, as Windows keeps them
// per user. Texts are ANSI bytes. The two formats are Windows pictures: d dd
// ddd dddd (day, weekday names), M MM MMM MMMM (month), y yy yyyy (year),
// h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM), 'quoted' literals,
// '' a quote.
//
// A default-constructed LocaleInfo holds en-US conventions ("." and ",",
// "M/d/yyyy", "h:mm:ss tt"); the "C" and POSIX locales map to it.
struct LocaleInfo {
    LocaleInfo();

    char DecimalSeparator;
    char ThousandSeparator;
    std::string ShortDateFormat;
    std::string LongTimeFormat;
    std::string TimeAMString;
    std::string TimePMString;
    std::array<std::string, 12> ShortMonthNames;
    std::array<std::string, 12> LongMonthNames;
    std::array<std::string, 7> ShortDayNames; // Sunday first
    std::array<std::string, 7> LongDayNames;

    // From the host's locale settings: LC_ALL, else LC_NUMERIC / LC_TIME, else
    // LANG. A locale that is not installed falls back to en-US like "C".
    // Characters the ANSI code page cannot hold become "?".
    static LocaleInfo User();
};

// General format: at most 15 significant digits, trailing zeros and a needless
// point dropped; scientific ("1.5E20", "1E-7") below 0.00001 or beyond 15
// digits before the point. NaN and infinities give "NAN", "INF", "-INF".
std::string FloatToStrGeneral(long double value, const LocaleInfo& locale);

// Whole number with the locale's thousands separator every three digits.
std::string FormatThousands(std::int64_t value, const LocaleInfo& locale);

// Short date, a space and long time; the time is left out at midnight (to the
// second). Throws std::out_of_range for a date outside 0100..9999.
std::string FormatDateTime(double oleDate, const LocaleInfo& locale);

// A strftime format (as the host's locale gives it) turned into a Windows
// picture; %r expands through ampmFormat.
std::string PictureFromStrftime(std::string_view format, std::string_view ampmFormat);

} // namespace zvr::platform
