#include "platform/Locale.h"

#include <algorithm>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace zvr::platform {

namespace {

// Unicode code points of the Windows-1252 bytes 0x80..0x9F (0 where unused).
constexpr char32_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char AnsiFromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    // Narrow and thin spaces group digits in several locales; the no-break
    // space is the ANSI code page's nearest relative.
    if (cp == 0x202F || cp == 0x2009 || cp == 0x2007) {
        return static_cast<char>(0xA0);
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

std::string AnsiFromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
        char32_t cp = extra == 0 ? lead : lead & (0x3Fu >> extra);
        bool valid = (lead < 0x80 || (lead & 0xC0) == 0xC0) && lead < 0xF8 && i + extra < text.size();
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += AnsiFromCodePoint(cp);
        i += extra + 1;
    }
    return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A locale's text converted from its own character set to ANSI.
std::string AnsiFromCodeset(std::string_view text, std::string_view codeset) {
    if (SameIgnoringCase(codeset, "UTF-8") || SameIgnoringCase(codeset, "utf8")) {
        return AnsiFromUtf8(text);
    }
    // Latin-1 agrees with the ANSI code page on every byte it uses; of other
    // 8-bit sets only ASCII is known to mean the same.
    const bool latin1 = SameIgnoringCase(codeset, "ISO-8859-1") || SameIgnoringCase(codeset, "ISO8859-1");
    std::string out(text);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && !(latin1 && byte >= 0xA0)) {
            c = '?';
        }
    }
    return out;
}

// The locale name that setlocale would pick for a category.
std::string LocaleNameFor(const char* categoryVariable) {
    for (const char* variable : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "C";
}

bool IsPlainCLocale(std::string_view name) {
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

// A host locale opened for one category without touching the process's own
// locale; not valid for the C locale and for locales that are not installed.
class HostLocale {
  public:
    HostLocale(int mask, const char* categoryVariable) {
        const std::string name = LocaleNameFor(categoryVariable);
        if (!IsPlainCLocale(name)) {
            // The character set belongs to LC_CTYPE; it must be the one the
            // category's own texts are written in.
            handle_ = newlocale(mask | LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
        }
    }
    ~HostLocale() {
        if (Valid()) {
            freelocale(handle_);
        }
    }
    HostLocale(const HostLocale&) = delete;
    HostLocale& operator=(const HostLocale&) = delete;

    bool Valid() const { return handle_ != static_cast<locale_t>(nullptr); }
    // The item in the locale's own character set.
    std::string Raw(nl_item item) const {
        const char* text = nl_langinfo_l(item, handle_);
        return text != nullptr ? text : "";
    }
    std::string Ansi(std::string_view text) const { return AnsiFromCodeset(text, Raw(CODESET)); }
    std::string Text(nl_item item) const { return Ansi(Raw(item)); }

  private:
    locale_t handle_ = static_cast<locale_t>(nullptr);
};

void ReadNumbers(const HostLocale& numeric, LocaleInfo& info) {
    const std::string decimal = numeric.Text(RADIXCHAR);
    const std::string thousands = numeric.Text(THOUSEP);
    if (!decimal.empty()) {
        info.DecimalSeparator = decimal[0];
    }
    // Grouping is always shown; a locale without a separator of its own gets
    // the one that cannot be mistaken for its decimal separator.
    if (!thousands.empty()) {
        info.ThousandSeparator = thousands[0];
    } else {
        info.ThousandSeparator = info.DecimalSeparator == ',' ? '.' : ',';
    }
}

void ReadTimes(const HostLocale& time, LocaleInfo& info) {
    const nl_item abMon[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                               ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
    const nl_item mon[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                             MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};
    const nl_item abDay[7] = {ABDAY_1, ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7};
    const nl_item day[7] = {DAY_1, DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7};
    for (std::size_t i = 0; i < 12; ++i) {
        info.ShortMonthNames[i] = time.Text(abMon[i]);
        info.LongMonthNames[i] = time.Text(mon[i]);
    }
    for (std::size_t i = 0; i < 7; ++i) {
        info.ShortDayNames[i] = time.Text(abDay[i]);
        info.LongDayNames[i] = time.Text(day[i]);
    }
    info.TimeAMString = time.Text(AM_STR);
    info.TimePMString = time.Text(PM_STR);
    // The pictures are built from the locale's own bytes and converted after,
    // so that no byte of a multi-byte character is taken for a picture letter.
    const std::string ampm = time.Raw(T_FMT_AMPM);
    const std::string dateFormat = time.Raw(D_FMT);
    const std::string timeFormat = time.Raw(T_FMT);
    if (!dateFormat.empty()) {
        info.ShortDateFormat = time.Ansi(PictureFromStrftime(dateFormat, ampm));
    }
    if (!timeFormat.empty()) {
        info.LongTimeFormat = time.Ansi(PictureFromStrftime(timeFormat, ampm));
    }
}

// Literal text between conversions; quoted when a letter in it could be
// taken for a picture letter, with a quote doubled.
void AppendLiteral(std::string& picture, std::string_view literal) {
    const bool quote = std::any_of(literal.begin(), literal.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\'';
    });
    if (!quote) {
        picture += literal;
        return;
    }
    picture += '\'';
    for (const char c : literal) {
        picture += c;
        if (c == '\'') {
            picture += '\'';
        }
    }
    picture += '\'';
}

// The picture of one strftime conversion; unpadded when the "-" flag asks for it.
std::string PictureFor(char conversion, bool unpadded, std::string_view ampmFormat) {
    auto padded = [unpadded](const char* two, const char* one) { return std::string(unpadded ? one : two); };
    switch (conversion) {
    case 'a':
        return "ddd";
    case 'A':
        return "dddd";
    case 'b':
    case 'h':
        return "MMM";
    case 'B':
        return "MMMM";
    case 'd':
        return padded("dd", "d");
    case 'e':
        return "d";
    case 'm':
        return padded("MM", "M");
    case 'y':
        return padded("yy", "y");
    case 'Y':
    case 'G':
        return "yyyy";
    case 'H':
        return padded("HH", "H");
    case 'k':
        return "H";
    case 'I':
        return padded("hh", "h");
    case 'l':
        return "h";
    case 'M':
        return padded("mm", "m");
    case 'S':
        return padded("ss", "s");
    case 'p':
    case 'P':
        return "tt";
    case 'T':
        return "HH:mm:ss";
    case 'R':
        return "HH:mm";
    case 'D':
        return "MM/dd/yy";
    case 'F':
        return "yyyy-MM-dd";
    case 'r':
        // The 12-hour format must not refer to itself.
        return ampmFormat.empty() || ampmFormat.find("%r") != std::string_view::npos
                   ? std::string("hh:mm:ss tt")
                   : PictureFromStrftime(ampmFormat, "");
    case 'n':
    case 't':
        return " ";
    case '%':
        return "%";
    default: // zone, week and day-of-year numbers have no picture letter
        return "";
    }
}

} // namespace

LocaleInfo LocaleInfo::User() {
    LocaleInfo info;
    const HostLocale numeric(LC_NUMERIC_MASK, "LC_NUMERIC");
    if (numeric.Valid()) {
        ReadNumbers(numeric, info);
    }
    const HostLocale time(LC_TIME_MASK, "LC_TIME");
    if (time.Valid()) {
        ReadTimes(time, info);
    }
    return info;
}

std::string PictureFromStrftime(std::string_view format, std::string_view ampmFormat) {
    std::string picture;
    std::size_t literalStart = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        AppendLiteral(picture, format.substr(literalStart, i - literalStart));
        // Flags, a field width and the E / O modifiers only change padding or
        // the calendar's digits.
        bool unpadded = false;
        ++i;
        while (i < format.size() &&
               std::string_view("_-0^#123456789EO").find(format[i]) != std::string_view::npos) {
            unpadded = unpadded || format[i] == '-';
            ++i;
        }
        if (i < format.size()) {
            picture += PictureFor(format[i], unpadded, ampmFormat);
        }
        literalStart = i + 1;
    }
    if (literalStart < format.size()) {
        AppendLiteral(picture, format.substr(literalStart));
    }
    return picture;
}

} // namespace zvr::platform
