/*
 * Tests number and date formatting that takes its separators, pictures and names from a
 * LocaleInfo. It also tests LocaleInfo::User, which builds a LocaleInfo from the process's locale
 * variables. A default LocaleInfo formats as English US. PictureFromStrftime turns C library time
 * formats into the Windows-style pictures that FormatDateTime expands. The compiled-locale suite
 * builds real locales with localedef once, and each test points LOCPATH at them through a
 * LocaleEnvironment that restores the variables afterwards.
 */
#include "platform/Locale.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

// glibc's newlocale keeps the search path it builds from LOCPATH, which only
// the compiled-locale tests below set; that is the C library's leak, not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace zvr::platform {
namespace {

// Decimal comma and dot for grouping; every other field keeps its default.
LocaleInfo CommaLocale() {
    LocaleInfo locale;
    locale.DecimalSeparator = ',';
    locale.ThousandSeparator = '.';
    return locale;
}

TEST(FloatToStrGeneral, FollowsTheGeneralFormat) {
    // Float inputs pass through long double, so 0.1f shows its exact binary value to 15
    // significant digits. Fixed notation holds from 1E-5 up to 15 integer digits, so 1e14 prints
    // in full while 1e15 and 0.000009 take the exponent form, and 999999999999999.9 rounds up to
    // 1E15.
    const struct {
        long double value;
        const char* text;
    } cases[] = {
        {0.1f, "0.100000001490116"},
        {65.43f, "65.4300003051758"},
        {120.0f, "120"},
        {0.5f, "0.5"},
        {0.0L, "0"},
        {-0.0L, "0"},
        {-2.5L, "-2.5"},
        {100.0L, "100"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {0.00001L, "0.00001"},
        {0.0000123L, "0.0000123"},
        {0.000009L, "9E-6"},
        {1e-7L, "1E-7"},
        {-1e-7L, "-1E-7"},
        {1.5e20L, "1.5E20"},
        {1e14L, "100000000000000"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"},
        {1234567890123456.0L, "1.23456789012346E15"},
        {999999999999999.9L, "1E15"},
        {0.99999999999999999L, "1"},
        // 2^-22 = 2.384185791015625E-7 exactly: a tie at the 16th digit rounds away from zero.
        {std::ldexp(1.0L, -22), "2.38418579101563E-7"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
    };
    const LocaleInfo us;
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToStrGeneral(c.value, us), c.text) << static_cast<double>(c.value);
    }
}

TEST(FloatToStrGeneral, UsesTheLocaleDecimalSeparator) {
    const LocaleInfo comma = CommaLocale();
    EXPECT_EQ(FloatToStrGeneral(65.43f, comma), "65,4300003051758");
    EXPECT_EQ(FloatToStrGeneral(1.5e20L, comma), "1,5E20");
    EXPECT_EQ(FloatToStrGeneral(1234.0L, comma), "1234"); // no grouping in the general format
}

// The int64 minimum is listed because its magnitude does not fit a positive int64; the expected
// text still groups all nineteen digits.
TEST(FormatThousands, GroupsByThree) {
    const struct {
        std::int64_t value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1234567, "-1,234,567"},
        {-999, "-999"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    const LocaleInfo us;
    for (const auto& c : cases) {
        EXPECT_EQ(FormatThousands(c.value, us), c.text);
    }
    EXPECT_EQ(FormatThousands(1234567, CommaLocale()), "1.234.567");
}

// Encodes a calendar date and time into the day-count value that FormatDateTime takes; the time
// parts and milliseconds default to zero.
double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

TEST(FormatDateTime, ShortDateSpaceLongTime) {
    const LocaleInfo us;
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 14, 7, 9), us), "3/5/2024 2:07:09 PM");
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 0, 30, 0), us), "3/5/2024 12:30:00 AM");
    EXPECT_EQ(FormatDateTime(At(2024, 12, 25, 12, 0, 1), us), "12/25/2024 12:00:01 PM");
    // Midnight to the second leaves the time out; milliseconds do not count.
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5), us), "3/5/2024");
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 0, 0, 0, 400), us), "3/5/2024");
    // The integer part -1 is the day before the one 0 stands for, and the fraction .25 of a day
    // counts forward as 6:00, not backward from midnight.
    EXPECT_EQ(FormatDateTime(-1.25, us), "12/29/1899 6:00:00 AM");
    // 3e6 days lies over 8,000 years after 1899, beyond what FormatDateTime accepts, so it must
    // throw std::out_of_range.
    EXPECT_THROW(FormatDateTime(3e6, us), std::out_of_range);
}

// Quoted text is copied as is and two single quotes give one. dddd and MMMM are full names, HH is
// the zero-padded 24-hour clock, and t is the first letter of the AM designator.
TEST(FormatDateTime, ExpandsWindowsPictures) {
    LocaleInfo locale;
    locale.ShortDateFormat = "dddd, d. MMMM yyyy '(ddd MMM yy)'";
    locale.LongTimeFormat = "HH 'h' mm''ss t";
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 9, 7, 3), locale),
              "Tuesday, 5. March 2024 (ddd MMM yy) 09 h 07'03 A");
    // Single letters drop the padding (H:m:s gives 23:5:6), ddd is the short day name, and yy
    // gives the last two year digits.
    locale.ShortDateFormat = "ddd dd.MM.yy";
    locale.LongTimeFormat = "H:m:s";
    EXPECT_EQ(FormatDateTime(At(2009, 11, 1, 23, 5, 6), locale), "Sun 01.11.09 23:5:6");
}

// The second argument is what %r expands to. The - flag picks the unpadded letter, the E modifier
// is dropped, and %Z yields nothing. Literal runs holding letters are quoted together with their
// surrounding spaces, with a single quote doubled.
TEST(PictureFromStrftime, TranslatesConversions) {
    const struct {
        const char* format;
        const char* picture;
    } cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},
        {"%d.%m.%Y", "dd.MM.yyyy"},
        {"%-d/%-m/%y", "d/M/yy"},
        {"%T", "HH:mm:ss"},
        {"%r", "hh:mm:ss tt"},
        {"%l:%M %P", "h:mm tt"},
        {"%H h %M", "HH' h 'mm"},
        {"%a %e %b %Y", "ddd d MMM yyyy"},
        {"%A, %B %Ey %Z", "dddd, MMMM yy "},
        {"%F %R", "yyyy-MM-dd HH:mm"},
        {"it's %%", "'it''s '%"},
        {"%Y\xE5\xB9\xB4%m", "yyyy\xE5\xB9\xB4MM"}, // non-ASCII bytes stay literal
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureFromStrftime(c.format, "%I:%M:%S %p"), c.picture) << c.format;
    }
    EXPECT_EQ(PictureFromStrftime("%r", "%H.%M"), "HH.mm");
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
  public:
    // Saves each variable in kNames order and clears it, so a test starts with none of them set,
    // LOCPATH included.
    LocaleEnvironment() {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // Restores by index into saved_, which the constructor filled in kNames order; variables that
    // were unset before are removed again.
    ~LocaleEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i]) {
                setenv(kNames[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kNames[i]);
            }
        }
    }
    void Set(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

  private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG", "LOCPATH"};
    std::vector<std::optional<std::string>> saved_;
};

void ExpectEnglishUS(const LocaleInfo& locale) {
    const LocaleInfo us;
    EXPECT_EQ(locale.DecimalSeparator, '.');
    EXPECT_EQ(locale.ThousandSeparator, ',');
    EXPECT_EQ(locale.ShortDateFormat, "M/d/yyyy");
    EXPECT_EQ(locale.LongTimeFormat, "h:mm:ss tt");
    EXPECT_EQ(locale.LongMonthNames, us.LongMonthNames);
}

TEST(LocaleInfoUser, PlainAndUnknownLocalesMeanEnglishUS) {
    // A fresh LocaleEnvironment per name clears the other variables, so only LC_ALL decides. The
    // unknown name must not fail but must fall back.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        SCOPED_TRACE(name);
        LocaleEnvironment environment;
        environment.Set("LC_ALL", name);
        ExpectEnglishUS(LocaleInfo::User());
    }
    LocaleEnvironment nothingSet;
    ExpectEnglishUS(LocaleInfo::User());
}

// Real locales compiled from the host's locale sources into a private folder.
class LocaleInfoUserCompiled : public testing::Test {
  protected:
    // Runs once per suite. The folder name carries a steady-clock count to keep runs apart, and
    // compiled_ stays true only if localedef succeeds for all three locales; after a first
    // failure, && skips the remaining commands.
    static void SetUpTestSuite() {
        folder_ =
            std::filesystem::temp_directory_path() /
            ("zvr-locales-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder_);
        for (const char* name : {"de_DE", "fr_FR", "en_US"}) {
            const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 '" +
                                        folder_.string() + "/" + name + ".UTF-8' >/dev/null 2>&1";
            compiled_ = compiled_ && std::system(command.c_str()) == 0;
        }
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

    // Skips every test when compiling failed; otherwise LOCPATH makes the C library look up locale
    // names in the private folder.
    void SetUp() override {
        if (!compiled_) {
            GTEST_SKIP() << "localedef or the locale sources are missing";
        }
        environment_.Set("LOCPATH", folder_.string());
    }

    // One per test object, so whatever a test sets is undone when it ends.
    LocaleEnvironment environment_;
    static inline std::filesystem::path folder_;
    static inline bool compiled_ = true;
};

TEST_F(LocaleInfoUserCompiled, German) {
    environment_.Set("LANG", "de_DE.UTF-8");
    const LocaleInfo locale = LocaleInfo::User();
    EXPECT_EQ(locale.DecimalSeparator, ',');
    EXPECT_EQ(locale.ThousandSeparator, '.');
    EXPECT_EQ(locale.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(locale.LongTimeFormat, "HH:mm:ss");
    EXPECT_EQ(locale.LongMonthNames[2], "M\xE4rz"); // UTF-8 ä arrives as the ANSI byte
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 14, 7, 9), locale), "05.03.2024 14:07:09");
    EXPECT_EQ(FloatToStrGeneral(65.43f, locale), "65,4300003051758");
}

TEST_F(LocaleInfoUserCompiled, CategoriesAreReadSeparately) {
    environment_.Set("LANG", "en_US.UTF-8");
    // LC_NUMERIC outranks LANG for the separators only, while the date and time pictures still
    // come from LANG's en_US.
    environment_.Set("LC_NUMERIC", "de_DE.UTF-8");
    const LocaleInfo mixed = LocaleInfo::User();
    EXPECT_EQ(mixed.DecimalSeparator, ',');
    EXPECT_EQ(mixed.ShortDateFormat, "MM/dd/yyyy");
    EXPECT_EQ(mixed.LongTimeFormat, "hh:mm:ss tt");
    EXPECT_EQ(FormatDateTime(At(2024, 3, 5, 14, 7, 9), mixed), "03/05/2024 02:07:09 PM");

    environment_.Set("LC_ALL", "C"); // LC_ALL overrides every category
    ExpectEnglishUS(LocaleInfo::User());
}

TEST_F(LocaleInfoUserCompiled, FrenchNarrowSpaceBecomesNoBreakSpace) {
    environment_.Set("LC_ALL", "fr_FR.UTF-8");
    const LocaleInfo locale = LocaleInfo::User();
    EXPECT_EQ(locale.DecimalSeparator, ',');
    EXPECT_EQ(locale.ThousandSeparator, '\xA0');
    EXPECT_EQ(FormatThousands(1234567, locale), "1\xA0"
                                                "234\xA0"
                                                "567");
    EXPECT_EQ(locale.ShortDateFormat, "dd/MM/yyyy");
}

} // namespace
} // namespace zvr::platform
