/*
 * Tests conversion between DateParts and OLE dates, which count days from 1899-12-30 with the time
 * of day as the fraction. It also covers range checks and conversion of time_t and system_clock
 * values through the local time zone. TimeZone fixes that zone for the length of a test through
 * the TZ variable.
 */
#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace zvr::platform {
namespace {

// Compares all seven fields so EXPECT_TRUE can check a round trip exactly.
bool operator==(const DateParts& a, const DateParts& b) {
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
           a.Minute == b.Minute && a.Second == b.Second && a.Millisecond == b.Millisecond;
}

// Fixed text with milliseconds, so failures print readable dates and comparisons cover every
// field.
std::string Show(const DateParts& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour,
                  p.Minute, p.Second, p.Millisecond);
    return text;
}

TEST(OleDate, EncodesAndDecodesCalendarDates) {
    const struct {
        DateParts parts;
        double ole;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 30, 18, 0, 0, 0}, 0.75},
        {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{1900, 3, 1, 0, 0, 0, 0}, 61.0}, // 1900 was no leap year
        {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
        {{2000, 2, 29, 6, 0, 0, 0}, 36585.25},
        {{2024, 3, 5, 12, 0, 0, 0}, 45356.5},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
        {{100, 1, 1, 0, 0, 0, 0}, -657434.0},
        // Before 1899-12-30 the fraction still adds the time of day.
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
        {{1899, 12, 29, 0, 0, 0, 0}, -1.0},
        {{1800, 1, 1, 18, 0, 0, 0}, -36522.75},
    };
    // Encoding must give the exact value, and decoding must give the same parts. For example,
    // -1.25 is day -1, 1899-12-29, plus 0.25 of a day, so 06:00.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDateTime(c.parts), c.ole) << Show(c.parts);
        EXPECT_EQ(Show(DecodeDateTime(c.ole)), Show(c.parts)) << c.ole;
    }
}

TEST(OleDate, DecodesToTheNearestMillisecond) {
    EXPECT_EQ(Show(DecodeDateTime(45356.0 + (13 * 3600 + 14 * 60 + 15.678) / 86400)),
              "2024-03-05 13:14:15.678");
    // Rounding to the nearest millisecond carries 0.9999999999 into the next midnight.
    EXPECT_EQ(Show(DecodeDateTime(0.9999999999)), "1899-12-31 00:00:00.000");
    EXPECT_EQ(Show(DecodeDateTime(-0.5)), "1899-12-30 12:00:00.000"); // the same moment as 0.5
    EXPECT_TRUE(DecodeDateTime(EncodeDateTime({2024, 7, 1, 23, 59, 59, 999})) ==
                (DateParts{2024, 7, 1, 23, 59, 59, 999}));
}

TEST(OleDate, RejectsWhatNoDateCanBe) {
    // Each case is invalid: Feb 29 in 2023, month 13, years 10000 and 99, hour 24, minute 60, 1000
    // ms.
    for (const DateParts& parts :
         {DateParts{2023, 2, 29}, DateParts{2024, 13, 1}, DateParts{10000, 1, 1}, DateParts{99, 12, 31},
          DateParts{2024, 1, 1, 24}, DateParts{2024, 1, 1, 0, 60}, DateParts{2024, 1, 1, 0, 0, 0, 1000}}) {
        EXPECT_THROW(EncodeDateTime(parts), std::out_of_range) << Show(parts);
    }
    // 2958466 is one day past 9999-12-31 (2958465), and -657435 is one day before 0100-01-01
    // (-657434).
    for (double ole : {std::nan(""), 2958466.0, -657435.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(DecodeDateTime(ole), std::out_of_range) << ole;
    }
}

// Runs a test in a fixed time zone given as a POSIX rule, so no zone database is needed.
class TimeZone {
  public:
    // tzset makes the C library reread TZ after the change.
    explicit TimeZone(const char* rule) {
        const char* old = std::getenv("TZ");
        if (old != nullptr) {
            saved_ = old;
        }
        setenv("TZ", rule, 1);
        tzset();
    }
    ~TimeZone() {
        if (saved_) {
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    // Empty when TZ was unset, so the destructor removes the variable rather than setting it to
    // empty text.
    std::optional<std::string> saved_;
};

TEST(OleDate, ConvertsHostTimesThroughTheLocalZone) {
    {
        TimeZone utc("UTC0");
        // time_t 0 is 1970-01-01, day 25569, and 25569.5 is noon, 43200 seconds.
        EXPECT_DOUBLE_EQ(OleDateFromTimeT(0), 25569.0);
        EXPECT_EQ(TimeTFromOleDate(25569.5), 43200);
    }
    TimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    // Winter is one hour ahead of UTC here, so the epoch lands 1/24 of a day later.
    EXPECT_DOUBLE_EQ(OleDateFromTimeT(0), 25569.0 + 1.0 / 24);
    // 2024-07-01 10:00 UTC is noon in summer time.
    EXPECT_EQ(Show(DecodeDateTime(OleDateFromTimeT(1719828000))), "2024-07-01 12:00:00.000");
    EXPECT_EQ(TimeTFromOleDate(EncodeDateTime({2024, 7, 1, 12})), 1719828000);
    // 1704106800 is 2024-01-01 11:00 UTC, which is noon at the one-hour winter offset.
    EXPECT_EQ(TimeTFromOleDate(EncodeDateTime({2024, 1, 1, 12})), 1704106800);
}

TEST(OleDate, SystemTimesSurviveTheRoundTripToTheMillisecond) {
    TimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    using namespace std::chrono;
    // Includes a time about a year before the epoch, plus 5 ms.
    for (const auto ms : {0LL, 1719828000123LL, 1704106800999LL, -86400000LL * 365 + 5}) {
        const system_clock::time_point time{milliseconds(ms)};
        EXPECT_EQ(
            duration_cast<milliseconds>(SystemTimeFromOleDate(OleDateFromSystemTime(time)).time_since_epoch())
                .count(),
            ms);
    }
    // Sub-millisecond parts are dropped, never rounded into the next second.
    const system_clock::time_point almost{milliseconds(1719828000999) + microseconds(900)};
    // 999.9 ms shows as .999.
    EXPECT_EQ(Show(DecodeDateTime(OleDateFromSystemTime(almost))), "2024-07-01 12:00:00.999");
}

} // namespace
} // namespace zvr::platform
