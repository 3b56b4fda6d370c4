// The pages people read: in the recorder's browser (values base64 in the address) and in their own.
#include "ToolsTestSupport.h"

#include "league-site/Members.h"
#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"
#include "net/Base64.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

using test::Get;
using test::ProgramPost;
using test::Reply;
using test::SiteBody;

bool Has(const Reply& reply, const std::string& text) {
    return reply.Body.find(text) != std::string::npos;
}

// The address the recorder's browser is sent to: values base64-encoded and not escaped further.
std::string Address(const std::string& page, const test::Fields& fields) {
    return page + "?" + SiteBody(fields);
}

class LeagueSitePagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SqliteDb db(dir.Path() / "league.db");
        // A password (ANSI, as the recorder sends it) whose base64 "+z4/" holds what an address may mangle.
        Members(db).Add("<Zed>", "\xFB>?");
    }

    Reply Page(const std::string& target, bool urlEncode = true) {
        return Get(site.Port(), target, urlEncode);
    }

    test::TempDir dir;
    test::RunningSite site{dir.Path() / "league.db"};
    SitePaths paths = MakeSitePaths("/");
};

TEST_F(LeagueSitePagesTest, StartPagesShowTheLeagueAndTheRecordersVersion) {
    const test::Fields start = {{"RV", "2.0.0.8"}, {"RFC", "89ABCDEF"}, {"RFS", "4915200"}};
    for (const std::string& page : {paths.RecorderHome, paths.Help}) {
        SCOPED_TRACE(page);
        const Reply reply = Page(Address(page, start));
        EXPECT_EQ(reply.Status, 200);
        EXPECT_TRUE(Has(reply, "Recorder version 2.0.0.8.")) << reply.Body;
        EXPECT_TRUE(Has(reply, "background:#000"));
    }
    const Reply home = Page(paths.Home);
    EXPECT_EQ(home.Status, 200);
    EXPECT_TRUE(Has(home, "Dust Bowl Nationals"));
    EXPECT_TRUE(Has(home, "4 members race here"));
}

TEST_F(LeagueSitePagesTest, MemberTournamentAndStoppedPagesLogOnFromTheAddress) {
    const test::Fields zed = {{"NM", "<Zed>"}, {"PW", "\xFB>?"}};
    ASSERT_NE(SiteBody(zed).find('+'), std::string::npos);
    const auto with = [&](test::Fields fields,
                          std::initializer_list<std::pair<std::string, std::string>> more) {
        fields.insert(fields.end(), more);
        fields.insert(fields.end(), {{"RFC", "89ABCDEF"}, {"RFS", "4915200"}, {"RV", "2.0.0.8"}});
        return fields;
    };
    // As a browser passes the address on ("+" as %2B), and as it came.
    for (const bool urlEncode : {true, false}) {
        SCOPED_TRACE(urlEncode);
        const Reply member = Page(Address(paths.MemberInfo, with(zed, {})), urlEncode);
        EXPECT_EQ(member.Status, 200);
        // Names are escaped wherever a page shows them.
        EXPECT_TRUE(Has(member, "Logged on as &lt;Zed&gt;")) << member.Body;

        const Reply tournament =
            Page(Address(paths.TournamentInfo, with(zed, {{"TC", "SPRING-CUP"}})), urlEncode);
        EXPECT_EQ(tournament.Status, 200);
        EXPECT_TRUE(Has(tournament, "Tournament SPRING-CUP"));

        const Reply stopped = Page(Address(paths.RecordingStopped, with(zed, {})), urlEncode);
        EXPECT_EQ(stopped.Status, 200);
        EXPECT_TRUE(Has(stopped, "Recording stopped"));
    }

    // A long value's base64 carries CR LF, which a browser passes on as %0D%0A.
    const std::string longCode(70, 'T');
    ASSERT_NE(SiteBody({{"TC", longCode}}).find("\r\n"), std::string::npos);
    EXPECT_TRUE(
        Has(Page(Address(paths.TournamentInfo, with(zed, {{"TC", longCode}}))), "Tournament " + longCode));

    const Reply noTournament = Page(Address(paths.TournamentInfo, with(zed, {{"TC", ""}})));
    EXPECT_EQ(noTournament.Status, 400);

    const Reply refused = Page(Address(paths.MemberInfo, with({{"NM", "<Zed>"}, {"PW", "wrong"}}, {})));
    EXPECT_EQ(refused.Status, 403);
    EXPECT_TRUE(Has(refused, "Log-on refused"));
    EXPECT_EQ(Page(paths.RecordingStopped).Status, 400);
}

TEST_F(LeagueSitePagesTest, TrackRecordsRankEveryMembersBestPerBikeClass) {
    // Zed posts two hot laps on Dust Bowl; only the better counts.
    for (const char* time : {"66.25", "64.5"}) {
        const Reply reply = ProgramPost(site.Url(paths.RaceReport),
                                        SiteBody({{"NM", "<zed>"},    {"PW", "\xFB>?"},
                                                  {"BK", "250"},      {"TN", "DUSTBOWL"},
                                                  {"RV", "2.0.0.8"},  {"TT", "NATIONAL"},
                                                  {"TQ", "FFFFFFFF"}, {"TM1", time},
                                                  {"TRT1", "1"},      {"OL", "2"},
                                                  {"RC", "1"},        {"TC", ""},
                                                  {"FT", ""},         {"GS", "0,0,0,0,0,0,0,0,0,0,0"},
                                                  {"SS", "1"},        {"CT", "1"},
                                                  {"RFS", "1"},       {"RFC", "00000000"},
                                                  {"BMCF", ""},       {"BMOD", "FFFFFFFF"}}));
        ASSERT_EQ(reply.Status, 200) << reply.Body;
    }
    // A missing .ENV's checksum does not make it the league's track: Zed's times are not on its page.
    Reply records = Page("/track-records?TRACKTYPE=NATIONAL&RACETYPE=1&SELTRACK=101", false);
    EXPECT_EQ(records.Status, 200);
    EXPECT_FALSE(Has(records, "Zed"));
    const std::string rocket = "<td class=\"num\">1</td><td>Rocket</td><td class=\"num\">64.87</td>";
    const std::string mudslinger = "<td class=\"num\">2</td><td>Mudslinger</td><td class=\"num\">67.12</td>";
    EXPECT_TRUE(Has(records, rocket)) << records.Body;
    EXPECT_TRUE(Has(records, mudslinger)) << records.Body;
    EXPECT_LT(records.Body.find(rocket), records.Body.find(mudslinger));
    EXPECT_TRUE(Has(records, "<h2>250 class, single-player</h2>"));

    const Reply tenLaps = Page("/track-records?TRACKTYPE=NATIONAL&RACETYPE=3&SELTRACK=101", false);
    EXPECT_TRUE(Has(tenLaps, "Nobody has set a time here yet."));
}

TEST_F(LeagueSitePagesTest, BadOrUnknownRequestsGetErrorPages) {
    struct Case {
        std::string target;
        int status;
    } cases[] = {
        {"/track-records?TRACKTYPE=NATIONAL&RACETYPE=4&SELTRACK=101", 400},
        {"/track-records?TRACKTYPE=NATIONAL&RACETYPE=1&SELTRACK=abc", 400},
        {"/track-records?TRACKTYPE=NATIONAL&RACETYPE=1", 400},
        {"/track-records?TRACKTYPE=SX&RACETYPE=1&SELTRACK=101", 404}, // 101 is a national track
        {"/track-records?TRACKTYPE=NATIONAL&RACETYPE=1&SELTRACK=999", 404},
        {"/no-such-page", 404},
        {"/report", 404}, // posted to, never fetched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const Reply reply = Page(c.target, false);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_TRUE(Has(reply, "<h1 class=\"bad\">")) << reply.Body;
    }
}

} // namespace
} // namespace zvr
