/*
 * Checks TTrackInfoLookup against a scripted transport. The lookup builds a query from the logon,
 * the track file and the checksum, and passes it to the injected function. It turns that
 * function's reply into a number and a 101-byte name in the caller's variables, and reports any
 * failure through the status callback. The tests check only what the two lambdas receive and what
 * ends up in the caller's code and name.
 */
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackError.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zvr {
namespace {

TEST(TrackInfoLookup, PostsTheLogonTrackFileAndChecksumBase64Encoded) {
    // Every query the lookup hands to the transport is recorded, so the test can check that
    // exactly one was sent and what its text was.
    std::vector<std::string> queries;
    TTrackInfoLookup lookup(
        "http://127.0.0.1:8077/trackinfo.php", "Bob", "pw",
        [&](const std::string& query) -> std::optional<std::string> {
            queries.push_back(query);
            // The reply has the shape the parser expects: the number, a comma, then the name.
            return "17,Hill Climb";
        },
        [](const std::string&, TSeverity) {});

    // Starting at 5 rather than -1 means a lookup that never wrote the number would fail the check
    // against 17.
    std::int32_t code = 5;
    char name[101];
    std::memset(name, 'x', sizeof name); // whatever the field held before is cleared, not left behind the NUL
    EXPECT_TRUE(lookup.GetTrackInfo("hill", 0x0A1B2C3D, code, name));

    ASSERT_EQ(1u, queries.size());
    // "Bob", "pw", "hill" and "0A1B2C3D" in base64.
    EXPECT_EQ("http://127.0.0.1:8077/trackinfo.php?NM=Qm9i&PW=cHc=&TRACKFILE=aGlsbA==&TRACKCRC=MEExQjJDM0Q=",
              queries[0]);
    EXPECT_EQ(17, code);
    char expected[101] = "Hill Climb";
    // All 101 bytes are compared, not just the text up to the NUL. The expected array is
    // zero-filled after "Hill Climb", so the lookup must clear the rest of the buffer too.
    EXPECT_EQ(0, std::memcmp(expected, name, sizeof name));
}

TEST(TrackInfoLookup, EveryFailureResetsTheNumberAndName) {
    // reply is what the transport returns, where nullopt means the request itself failed. name is
    // what the buffer must hold afterwards. status is the one line expected, and nullptr means no
    // line at all.
    struct Case {
        std::optional<std::string> reply;
        const char* name;
        const char* status;
    };
    // "N/A" is the only failing case that writes a name and posts no status line. The case of 100
    // commas fails as bad data.
    const Case cases[] = {
        {std::nullopt, "", "Unable to retrieve track info from server - problem posting!"},
        {"N/A", "N/A", nullptr},
        {std::string(100, ','), "", "Unable to retrieve track info from server, bad data!"},
        {"denied", "", "Unable to retrieve track detail - verify logon credentials!"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> status;
        TTrackInfoLookup lookup(
            "http://site/ti", "Bob", "pw", [&](const std::string&) { return c.reply; },
            [&](const std::string& line, TSeverity) { status.push_back(line); });
        // The stale 12 and "Old Name" must both be overwritten: the number with -1, and the name
        // with the case's text.
        std::int32_t code = 12;
        char name[101] = "Old Name";
        EXPECT_FALSE(lookup.GetTrackInfo("hill", 1, code, name));
        EXPECT_EQ(-1, code);
        EXPECT_STREQ(c.name, name);
        EXPECT_EQ(c.status ? std::vector<std::string>{c.status} : std::vector<std::string>{}, status);
    }
}

// "1e3" reads as a number but not as an integer. That failure comes out as an ETrackError
// exception, not as a false return with a status line.
TEST(TrackInfoLookup, ANumberThatIsNoIntegerThrows) {
    TTrackInfoLookup lookup(
        "http://site/ti", "Bob", "pw",
        [](const std::string&) { return std::optional<std::string>("1e3,Hill"); },
        [](const std::string&, TSeverity) {});
    std::int32_t code = 12;
    char name[101] = "";
    EXPECT_THROW(lookup.GetTrackInfo("hill", 1, code, name), ETrackError);
}

} // namespace
} // namespace zvr
