/*
 * Checks the text helpers behind track sharing: the list of installed tracks a client publishes,
 * the comma-joined member list, and the parsing of the server's answer lines. Member lines split
 * on ":-:" into name, id and info. Malformed member or track lines raise ETrackError, whose
 * message quotes a shortened copy of the bad text. AddActiveMembers hands each parsed member to
 * its callback in turn, so members before a bad line have already been handed over when it throws.
 */
#include "tracks/TrackSharing.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackError.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

// Only code and status are set and every other field stays zero, so the list functions are seen to
// depend on these two alone.
TTrackRec Track(std::int32_t code, std::int32_t status) {
    TTrackRec rec{};
    rec.TrackCode = code;
    rec.TrackStatus = status;
    return rec;
}

TEST(TrackSharing, PublishesTheNamedInstalledTracksEachWithACommaBehind) {
    // Code -1 is left out even when installed, and backed-up and deleted tracks are left out too.
    // Of six records only 12, 57 and 301 remain, each followed by a comma, the last one included.
    EXPECT_EQ("12,57,301,",
              PublishedTrackList({Track(12, tsInstalled), Track(-1, tsInstalled), Track(40, tsBackedUp),
                                  Track(57, tsInstalled), Track(41, tsDeleted), Track(301, tsInstalled)}));
    EXPECT_EQ("", PublishedTrackList({Track(-1, tsInstalled), Track(40, tsBackedUp)}));
    EXPECT_EQ("", PublishedTrackList({}));
}

TEST(TrackSharing, MemberListHasCommasOnlyBetweenNumbers) {
    // Unlike the published list there is no trailing comma: two members give "4,9", one gives "4",
    // none gives an empty text.
    EXPECT_EQ("4,9", CommonMemberList({4, 9}));
    EXPECT_EQ("4", CommonMemberList({4}));
    EXPECT_EQ("", CommonMemberList({}));
}

TEST(TrackSharing, MemberLinesKeepEverythingAfterTheSecondSeparatorAsInfo) {
    struct Case {
        const char* line;
        const char* name;
        std::int32_t id;
        const char* info;
    };
    // Only the first two separators split, so "a:-:b:-:" stays whole as info. The name may be
    // empty or hold colons and spaces, and the id may be negative.
    const Case cases[] = {
        {"Bob:-:42:-:3 tracks", "Bob", 42, "3 tracks"},
        {"Bob:-:42:-:a:-:b:-:", "Bob", 42, "a:-:b:-:"},
        {"Bob:-:42:-:", "Bob", 42, ""},
        {":-:7:-:x", "", 7, "x"},
        {"Al: the:-:-3:-:x", "Al: the", -3, "x"},
    };
    for (const Case& c : cases) {
        const auto user = ParseMemberLine(c.line);
        EXPECT_EQ(c.name, user->MemberName) << c.line;
        EXPECT_EQ(c.id, user->MemberId) << c.line;
        EXPECT_EQ(c.info, user->MemberInfo) << c.line;
    }
}

TEST(TrackSharing, MalformedAnswerLinesFail) {
    // These fail because a separator is missing, the id is not a number or is empty, or the line
    // is empty; "Bob:42:x" uses plain colons, which are not separators.
    for (const char* line : {"Bob", "Bob:-:42", "Bob:-:forty:-:x", "Bob:-::-:x", "", "Bob:42:x"}) {
        EXPECT_THROW(ParseMemberLine(line), ETrackError) << line;
    }
    // A track line must be a bare integer: a trailing comma, a leading space or a fraction each
    // fail.
    for (const char* line : {"", "x", "12,", " 12", "1.5"}) {
        EXPECT_THROW(ParseCommonTrackLine(line), ETrackError) << line;
    }
    EXPECT_EQ(301, ParseCommonTrackLine("301"));
}

TEST(TrackSharing, AMalformedMemberLineKeepsTheMembersAddedBeforeIt) {
    std::vector<std::unique_ptr<TOnlineUser>> added;
    // The third of four lines is broken, so Cid is never reached.
    const auto lines = SplitReplyLines("Ann:-:1:-:a\r\nBob:-:2:-:b\r\nbroken line\r\nCid:-:3:-:c\r\n");
    try {
        AddActiveMembers(lines, [&](std::unique_ptr<TOnlineUser> user) { added.push_back(std::move(user)); });
        ADD_FAILURE() << "the broken line was accepted";
    } catch (const ETrackError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("\"broken line\"")) << e.what();
    }
    ASSERT_EQ(2u, added.size());
    EXPECT_EQ("Ann", added[0]->MemberName);
    EXPECT_EQ(2, added[1]->MemberId);
}

TEST(TrackSharing, FailureMessagesQuoteAtMostSixtyCharactersOfTheAnswer) {
    try {
        // A 500-character answer is quoted as its first 60 characters followed by "...", and no
        // run of 61 appears.
        ParseCommonTrackLine(std::string(500, 'x'));
        ADD_FAILURE();
    } catch (const ETrackError& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find('"' + std::string(60, 'x') + "...\""));
        EXPECT_EQ(std::string::npos, std::string(e.what()).find(std::string(61, 'x')));
    }
}

} // namespace
} // namespace zvr
