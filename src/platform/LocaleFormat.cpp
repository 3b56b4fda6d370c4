/*
 * Turns numbers and OLE dates into text under a LocaleInfo. Floats are printed to 18 digits with
 * snprintf, rounded to 15 and set in plain or E notation. Whole numbers are grouped in threes.
 * Date-times expand the locale's Windows date and time pictures over the parts DecodeDateTime
 * gives. AppendPicture serves both pictures and gets weekday names through DayOfWeek.
 */
#include "platform/DateTime.h"
#include "platform/Locale.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zvr::platform {

namespace {

// The count of significant digits shown. It is also the exponent from which FloatToStrGeneral
// switches to E notation.
constexpr int kGeneralPrecision = 15;
// Digits taken from the binary value before rounding to the precision; the
// same two-step rounding as the extended-precision text conversion users of
// the old program saw (an exact tie rounds away from zero).
constexpr int kRawDigits = 18;

// Significant digits of a positive finite value, rounded to the precision and
// without trailing zeros, with its decimal exponent (value = d.ddd * 10^exponent).
void SignificantDigits(long double magnitude, std::string& digits, int& exponent) {
    char buffer[64];
    // %.17Le prints one digit, a point and seventeen more, so the mantissa yields 18 digits; 1.5
    // prints as 1.50000000000000000e+00.
    std::snprintf(buffer, sizeof buffer, "%.*Le", kRawDigits - 1, magnitude);
    std::string_view text(buffer);
    const std::size_t e = text.find('e');
    digits.clear();
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            digits += c;
        }
    }
    // The text after 'e' is a signed exponent such as "+20" or "-07", which stoi reads.
    exponent = std::stoi(std::string(text.substr(e + 1)));
    // Index 15 is the first digit dropped. A '5' or more rounds up on the decimal digits, so a tie
    // goes away from zero; the sign is applied later by the caller.
    const bool roundUp = digits[kGeneralPrecision] >= '5';
    digits.resize(kGeneralPrecision);
    if (roundUp) {
        int i = kGeneralPrecision - 1;
        // The carry turns trailing nines into zeros until a digit can be raised.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // All fifteen digits were nines: the result is 1 followed by zeros, one decade up. For
        // example, 999999999999999.6 ends as digit 1 at exponent 15, which prints as 1E15.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    // Trailing zeros are dropped, keeping at least one digit, so 1.5 leaves "15" at exponent 0.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
}

// Sunday = 0.
int DayOfWeek(int y, int m, int d) {
    // Per-month offsets of a weekday formula. January and February count in the previous year, so
    // a leap day falls at that year's end. For 2024-01-01: y=2023, 2023+505-20+5+0+1=2514, and
    // 2514%7=1, a Monday.
    static constexpr int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) {
        y -= 1;
    }
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[m - 1] + d) % 7;
}

// Zero-pads to minDigits without ever cutting, so 7 under two digits becomes "07" and 2024 stays
// whole.
void AppendNumber(std::string& out, int value, int minDigits) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    out += digits;
}

// Expands a Windows date or time picture.
void AppendPicture(std::string& out, std::string_view picture, const DateParts& p, const LocaleInfo& locale) {
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // Two quotes outside a quoted run give one literal quote.
        if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
            out += '\'';
            i += 2;
            continue;
        }
        // A quoted run is copied as is up to its closing quote, with '' inside standing for one
        // quote. An unclosed run goes to the picture's end.
        if (c == '\'') {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        // The run length picks the form: "M" gives 3, "MM" gives 03, "MMM" the short name, and
        // four or more the long name.
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) {
            ++run;
        }
        const int n = static_cast<int>(run);
        // Hours 0 to 11 are AM.
        const std::string& ampm = p.Hour < 12 ? locale.TimeAMString : locale.TimePMString;
        switch (c) {
        case 'd':
            if (n <= 2) {
                AppendNumber(out, p.Day, n);
            } else {
                const auto dow = static_cast<std::size_t>(DayOfWeek(p.Year, p.Month, p.Day));
                out += n == 3 ? locale.ShortDayNames[dow] : locale.LongDayNames[dow];
            }
            break;
        case 'M':
            if (n <= 2) {
                AppendNumber(out, p.Month, n);
            } else {
                const auto month = static_cast<std::size_t>(p.Month - 1);
                out += n == 3 ? locale.ShortMonthNames[month] : locale.LongMonthNames[month];
            }
            break;
        case 'y':
            if (n <= 2) {
                // One or two y's take the year modulo 100, so 2005 gives "05" under "yy" and "5"
                // under "y".
                AppendNumber(out, p.Year % 100, n);
            } else {
                AppendNumber(out, p.Year, 4);
            }
            break;
        case 'h':
            // The 12-hour clock shows hours 0 and 12 as 12, and 13 as 1.
            AppendNumber(out, p.Hour % 12 == 0 ? 12 : p.Hour % 12, n >= 2 ? 2 : 1);
            break;
        case 'H':
            AppendNumber(out, p.Hour, n >= 2 ? 2 : 1);
            break;
        case 'm':
            AppendNumber(out, p.Minute, n >= 2 ? 2 : 1);
            break;
        case 's':
            AppendNumber(out, p.Second, n >= 2 ? 2 : 1);
            break;
        case 't':
            // A single t gives only the first character of the AM or PM text.
            out += n >= 2 ? ampm : ampm.substr(0, 1);
            break;
        case 'g': // no eras in the Gregorian calendar worth showing
            break;
        default:
            // Any other character, separators included, is copied with its whole run.
            out.append(run, c);
            break;
        }
        i += run;
    }
}

} // namespace

std::string FloatToStrGeneral(long double value, const LocaleInfo& locale) {
    if (std::isnan(value)) {
        return "NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : "INF";
    }
    // Zero of either sign prints as "0" before the digit routine, which needs a positive value.
    if (value == 0) {
        return "0";
    }
    std::string digits;
    int exponent = 0;
    SignificantDigits(std::fabs(value), digits, exponent);

    std::string out = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // Plain notation is used for exponents -5 through 14: 0.00001 prints as is, while 0.000001
    // gives 1E-6.
    if (exponent >= -5 && exponent < kGeneralPrecision) {
        // Below one: "0", the separator, then -exponent-1 zeros before the digits. For 0.0025
        // (digits 25, exponent -3) that is two zeros, giving 0.0025.
        if (exponent < 0) {
            out += '0';
            out += locale.DecimalSeparator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (count <= exponent + 1) {
            out += digits;
            out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
        } else {
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out += locale.DecimalSeparator;
            out.append(digits, static_cast<std::size_t>(exponent + 1));
        }
    } else {
        // Scientific form: 1.5e20 has digits 15 at exponent 20 and prints 1.5E20, with no plus
        // sign on the exponent.
        out += digits[0];
        if (count > 1) {
            out += locale.DecimalSeparator;
            out.append(digits, 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

std::string FormatThousands(std::int64_t value, const LocaleInfo& locale) {
    // Through the unsigned magnitude so that the most negative value survives.
    const std::uint64_t magnitude =
        value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each position whose remaining digit count is a multiple of
        // three, so 1234567 gives 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += locale.ThousandSeparator;
        }
        out += digits[i];
    }
    return out;
}

std::string FormatDateTime(double oleDate, const LocaleInfo& locale) {
    const DateParts parts = DecodeDateTime(oleDate);
    std::string out;
    AppendPicture(out, locale.ShortDateFormat, parts, locale);
    // Only hour, minute and second decide whether the time is shown.
    if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0) {
        out += ' ';
        AppendPicture(out, locale.LongTimeFormat, parts, locale);
    }
    return out;
}

} // namespace zvr::platform
