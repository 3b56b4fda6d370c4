/*
 * Tests three helpers. HeldText's compile-time encoding must match the run-time base64 encoder.
 * SiteAddresses derives every page from the base address it is given. TryStrToInt and StrToInt
 * read decimal and hexadecimal whole numbers.
 */
#include "net/HeldText.h"
#include "platform/IntText.h"
#include "app/SiteAddresses.h"

#include "net/Base64.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

// The compile-time encoding must be the one the program decodes at run time, padding included.
TEST(HeldText, EncodesAtCompileTimeAsBase64) {
    constexpr HeldText empty{""};
    constexpr HeldText one{"M"};
    constexpr HeldText two{"Ma"};
    // Inputs of zero to three bytes cover every padding case: one byte ends in "==", two in "=",
    // and three need none.
    constexpr HeldText three{"Man"};
    constexpr HeldText accented{"Z\xE9\xFF!"};
    static_assert(three.EncodedText() == "TWFu");
    EXPECT_EQ(empty.EncodedText(), "");
    EXPECT_EQ(one.EncodedText(), EncodeBase64("M"));
    EXPECT_EQ(two.EncodedText(), EncodeBase64("Ma"));
    EXPECT_EQ(accented.EncodedText(), EncodeBase64("Z\xE9\xFF!"));
    EXPECT_EQ(accented.Reveal(), "Z\xE9\xFF!");
}

TEST(SiteAddresses, PagesFollowTheBaseAddress) {
    const SiteAddresses site = DecodeSiteAddresses("http://league.test:8080/zvr/");
    EXPECT_EQ(site.Base, "http://league.test:8080/zvr/");
    for (const std::string* page :
         {&site.HelpPage, &site.RecorderHomePage, &site.RaceReportPage, &site.TournamentInfoPage,
          &site.MemberInfoPage, &site.RecordingStoppedPage, &site.CommonTracksPage, &site.TrackListPage,
          &site.TrackInfoPage, &site.TrackRecordsPage}) {
        EXPECT_EQ(page->rfind(site.Base, 0), 0u) << *page;
        EXPECT_GT(page->size(), site.Base.size()) << *page;
    }
    EXPECT_EQ(site.TrackInfoPage, "http://league.test:8080/zvr/track-info");
    EXPECT_EQ(site.RecordPageName.substr(site.RecordPageName.size() - 4), ".htm");
    // An empty base falls back to a fixed local address.
    EXPECT_EQ(DecodeSiteAddresses("").Base, "http://127.0.0.1:8077/");
}

TEST(IntText, ReadsDecimalAndHexadecimalWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // A hexadecimal value is read as a 32-bit pattern, so 0xFFFFFFFF gives -1 while decimal
    // 2147483648 overflows. Leading spaces are accepted, but trailing spaces, a sign before 0x,
    // and fractions are not.
    const Case cases[] = {
        {"25", 25},         {"-3", -3},
        {"+7", 7},          {"  12", 12},
        {"0x1F", 31},       {"0X10", 16},
        {"0xFFFFFFFF", -1}, {"2147483647", 2147483647},
        {"2147483648", {}}, {"0x100000000", {}},
        {"0x", {}},         {"12 ", {}},
        {"1.5", {}},        {"", {}},
        {"abc", {}},        {"+-1", {}},
        {"-0x10", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
    }
    EXPECT_EQ(StrToInt("42"), 42);
    // StrToInt throws EConvertError with the offending text quoted instead of returning no value.
    try {
        StrToInt("lots");
        FAIL() << "no failure";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'lots' is not a valid integer value");
    }
}

} // namespace
} // namespace zvr
