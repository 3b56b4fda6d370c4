/*
 * Exercises the parsers of league replies. TryParseInt32 takes only signed digit runs in range.
 * SplitReplyLines splits at any line-break style. ParseTrackInfoReply sorts a reply into one of
 * its kinds, and it throws ETrackError when the part before the comma is no integer.
 */
#include "tracks/DecimalInt.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackError.h"
#include "tracks/TrackInfoReply.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

TEST(DecimalInt, AcceptsOnlyASignedRunOfDigitsInRange) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    };
    const Case cases[] = {
        {"17", true, 17},
        {"-1", true, -1},
        {"+5", true, 5},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {" 17", false, 0},
        {"17 ", false, 0},
        {"1x", false, 0},
        {"$1F", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t value = 12345;
        EXPECT_EQ(c.ok, TryParseInt32(c.text, value)) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(c.value, value) << c.text;
        } else {
            EXPECT_EQ(12345, value) << "a refused text leaves the value alone: " << c.text;
        }
    }
}

TEST(ReplyLines, SplitAtEveryKindOfLineBreak) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(Lines{}, SplitReplyLines(""));
    EXPECT_EQ(Lines{"a"}, SplitReplyLines("a"));
    EXPECT_EQ(Lines{"a"}, SplitReplyLines("a\r\n"));
    EXPECT_EQ((Lines{"a", "b", "c", "d"}), SplitReplyLines("a\r\nb\rc\nd"));
    EXPECT_EQ((Lines{"a", "", "b"}), SplitReplyLines("a\n\nb\n"));
    EXPECT_EQ((Lines{"a", ""}), SplitReplyLines("a\n\r\n"));
    EXPECT_EQ((Lines{""}), SplitReplyLines("\n"));
}

TEST(TrackInfoReply, ClassifiesTheSiteAnswers) {
    using Kind = TTrackInfoReply::Kind;
    // Two digits, the comma and 96 letters make 99 characters; one more letter turns the reply
    // into BadData, so 99 is the longest reply accepted.
    const std::string ninetyNine = "17," + std::string(96, 'n');
    struct Case {
        std::string reply;
        Kind kind;
        std::int32_t code;
        std::string name;
    };
    // The code is cut at the first comma, so later commas stay in the name. Only the exact
    // upper-case "N/A" is NotKnown and keeps its text as the name, while "n/a" counts as having no
    // comma. A reply refused for any reason leaves Code at -1 and Name empty.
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
    // Each text has a comma, so the parser reaches the number part and must refuse it. The cases
    // are letters before digits, an empty part, a decimal point and a value past the 32-bit range.
    for (const char* reply : {"x17,Hill Climb", ",Hill Climb", "17.5,Hill", "99999999999,Big"}) {
        try {
            ParseTrackInfoReply(reply);
            ADD_FAILURE() << "accepted " << reply;
        } catch (const ETrackError& e) {
            // The number part is the text before the first comma. For ",Hill Climb" that part is
            // empty, so the message must contain "" itself.
            const std::string number = std::string(reply).substr(0, std::string(reply).find(','));
            EXPECT_NE(std::string::npos, std::string(e.what()).find('"' + number + '"')) << e.what();
        }
    }
}

} // namespace
} // namespace zvr
