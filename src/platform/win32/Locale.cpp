#include "platform/Locale.h"

#include "platform/win32/WinText.h"

namespace zvr::platform {

namespace {

// One item of the user's locale in the ANSI code page; empty when the system has none.
std::string Item(LCTYPE type) {
    char buffer[128] = {};
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    return n > 1 ? std::string(buffer, static_cast<std::size_t>(n - 1)) : std::string();
}

void Take(std::string& field, LCTYPE type) {
    if (std::string value = Item(type); !value.empty()) {
        field = value;
    }
}

} // namespace

LocaleInfo LocaleInfo::User() {
    LocaleInfo info;
    if (std::string decimal = Item(LOCALE_SDECIMAL); !decimal.empty()) {
        info.DecimalSeparator = decimal[0];
    }
    // Grouping is always shown; a locale without a separator of its own gets the one that cannot be
    // mistaken for its decimal separator.
    std::string thousands = Item(LOCALE_STHOUSAND);
    info.ThousandSeparator = !thousands.empty() ? thousands[0] : (info.DecimalSeparator == ',' ? '.' : ',');
    Take(info.ShortDateFormat, LOCALE_SSHORTDATE);
    Take(info.LongTimeFormat, LOCALE_STIMEFORMAT);
    Take(info.TimeAMString, LOCALE_S1159);
    Take(info.TimePMString, LOCALE_S2359);
    for (LCTYPE i = 0; i < 12; ++i) {
        Take(info.ShortMonthNames[i], LOCALE_SABBREVMONTHNAME1 + i);
        Take(info.LongMonthNames[i], LOCALE_SMONTHNAME1 + i);
    }
    // Windows counts the days from Monday (1) to Sunday (7); ours start on Sunday.
    for (LCTYPE i = 0; i < 7; ++i) {
        const LCTYPE day = i == 0 ? 6 : i - 1;
        Take(info.ShortDayNames[i], LOCALE_SABBREVDAYNAME1 + day);
        Take(info.LongDayNames[i], LOCALE_SDAYNAME1 + day);
    }
    return info;
}

} // namespace zvr::platform
