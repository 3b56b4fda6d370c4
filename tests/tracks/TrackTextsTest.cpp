/*
 * Checks the texts shown for a track: the display name, the upper-cased file name with ".ENV", the
 * size grouped by the locale's thousand separator, and the CRC as eight upper-case hex digits.
 */
#include "tracks/TrackTexts.h"
#include "tracks/TrackPrefix.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

TEST(TrackTexts, ShowTheTrackAsItsMenuAndEntryDo) {
    TTrackRec named = test::MakeTrack("hill\xE9", 0x0A1B2C3D, 17, "Hill Climb");
    named.TrackSize = 1234567;
    // With code -1 the stored name "N/A" is not shown, and the display falls back to the file name
    // in brackets.
    const TTrackRec unnamed = test::MakeTrack("dune", 0xFFFFFFFF, -1, "N/A");
    platform::LocaleInfo english;
    platform::LocaleInfo german;
    german.ThousandSeparator = '.';

    EXPECT_EQ("Hill Climb", TrackDisplayText(named));
    EXPECT_EQ("[dune]", TrackDisplayText(unnamed));
    EXPECT_EQ("FILE: HILL\xE9.ENV", TrackFileText(named)); // only a to z are upper-cased
    EXPECT_EQ("SIZE: 1,234,567 bytes", TrackSizeText(named, english));
    EXPECT_EQ("SIZE: 1.234.567 bytes", TrackSizeText(named, german));
    EXPECT_EQ("SIZE: 0 bytes", TrackSizeText(unnamed, english));
    EXPECT_EQ("CRC: 0A1B2C3D", TrackCrcText(named));
    EXPECT_EQ("CRC: FFFFFFFF", TrackCrcText(unnamed));
}

} // namespace
} // namespace zvr
