/*
 * Checks ParseTrackInfoReply, which sorts a raw site reply into a Kind and yields a number and a
 * name. A reply whose number part is not an integer throws an ETrackError whose message quotes
 * that part.
 */
#include "tracks/TrackInfoReply.h"
#include "tracks/TrackError.h"

#include <gtest/gtest.h>

#include <string>

namespace zvr {
namespace {

TEST(TrackInfoReply, ClassifiesTheSiteAnswers) {
    using Kind = TTrackInfoReply::Kind;
    // "17," plus 96 characters gives 99 characters, the longest reply still parsed as Named. One
    // more character makes it BadData.
    const std::string ninetyNine = "17," + std::string(96, 'n');
    struct Case {
        std::string reply;
        Kind kind;
        std::int32_t code;
        std::string name;
    };
    // Only the exact text "N/A" is NotKnown, so "n/a" falls to NoComma. The split is at the first
    // comma, which keeps "Hill, Climb" whole. "5," is still Named, with an empty name. The 150
    // commas give BadData rather than throwing as ",Hill Climb" does below, so the length check
    // runs before the number is parsed.
    const Case cases[] = {
        {"N/A", Kind::NotKnown, -1, "N/A"},
        {"n/a", Kind::NoComma, -1, ""},
        {"17,Hill Climb", Kind::Named, 17, "Hill Climb"},
        {"17,Hill, Climb", Kind::Named, 17, "Hill, Climb"},
        {"5,", Kind::Named, 5, ""},
        {ninetyNine, Kind::Named, 17, std::string(96, 'n')},
        {ninetyNine + "n", Kind::BadData, -1, ""},
        {std::string(150, ','), Kind::BadData, -1, ""},
        {"Invalid logon", Kind::NoComma, -1, ""},
        {"", Kind::NoComma, -1, ""},
    };
    for (const Case& c : cases) {
        const TTrackInfoReply reply = ParseTrackInfoReply(c.reply);
        EXPECT_EQ(c.kind, reply.Result) << c.reply;
        EXPECT_EQ(c.code, reply.Code) << c.reply;
        EXPECT_EQ(c.name, reply.Name) << c.reply;
    }
}

TEST(TrackInfoReply, ANumberPartThatIsNoIntegerFailsNamingIt) {
    // The number parts are a leading letter, nothing at all, a fraction, and a value beyond the
    // 32-bit signed range.
    for (const char* reply : {"x17,Hill Climb", ",Hill Climb", "17.5,Hill", "99999999999,Big"}) {
        try {
            ParseTrackInfoReply(reply);
            ADD_FAILURE() << "accepted " << reply;
        } catch (const ETrackError& e) {
            // The quoted part is the text up to the first comma: "17.5" for "17.5,Hill", and an
            // empty pair of quotes for ",Hill Climb".
            const std::string number = std::string(reply).substr(0, std::string(reply).find(','));
            EXPECT_NE(std::string::npos, std::string(e.what()).find('"' + number + '"')) << e.what();
        }
    }
}

} // namespace
} // namespace zvr
