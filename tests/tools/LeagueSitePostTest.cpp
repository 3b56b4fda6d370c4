// The pages the recorder posts to, answered in the forms the recorder's own parsers rely on.
#include "ToolsTestSupport.h"

#include "common/SampleTracks.h"
#include "league-site/Members.h"
#include "league-site/PublishedLists.h"
#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"
#include "net/Base64.h"
#include "net/FileChecksum.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackError.h"
#include "tracks/TrackInfoReply.h"
#include "tracks/TrackSharing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <httplib.h>
#include <map>

namespace zvr {
namespace {

using test::Fields;
using test::ProgramPost;
using test::Reply;
using test::SiteBody;

// Searches the sample tracks linearly by file name and throws when none matches, so a misspelled
// name fails the test at once.
const SampleTrack& Track(const std::string& fileName) {
    for (const auto& track : SampleTracks()) {
        if (track.FileName == fileName) {
            return track;
        }
    }
    throw std::runtime_error("no sample track " + fileName);
}

// A member-racing hot lap on the sample track Dust Bowl (league track 101), with every field the recorder
// sends; BMCF is long enough to carry a line break in its base64.
Fields ReportFields(const std::string& time = "65.4300003051758") {
    // The order of these fields matters: With and Without keep positions, the record test reads
    // sent[6], [13], [15], [16], [19] and [20] (TQ, GS, SS, CT, OS, BMCF), and the later race test
    // inserts TM2/TRT2 at index 9, right after TRT1.
    return {{"NM", "SPEEDY"},
            {"PW", "demo"},
            {"BK", "250"},
            {"TN", "DustBowl"},
            {"RV", "2.0.0.8"},
            {"TT", "NATIONAL"},
            {"TQ", Hex8(SampleTrackCrc(Track("DustBowl.ENV")))},
            {"TM1", time},
            {"TRT1", "1"},
            {"OL", "2"},
            {"RC", "1"},
            {"TC", ""},
            {"FT", "DustBowl"},
            {"GS", "1120,1121,1122,1123,1124,1125,1126,1127,1128,1129,1130"},
            {"CR", "1A2B3C4D"},
            {"SS", "2,0.5,0.100000001490116,0.300000011920929,1.25,0.75"},
            {"CT", "1,0,2,5,3,1,4,7,-2"},
            {"RFS", "4915200"},
            {"RFC", "89ABCDEF"},
            {"OS", "6.1.7601.2 (Service Pack 1)"},
            {"BMCF", "Yamaha YZ250 - works pipe - soft forks - and a long tail of text"},
            {"BMOD", "0BADF00D"}};
}

// Replaces the value of every field with this key. It never adds a key, so a key that is absent
// leaves the list as it was.
Fields With(Fields fields, const std::string& key, const std::string& value) {
    for (auto& field : fields) {
        if (field.first == key) {
            field.second = value;
        }
    }
    return fields;
}

// Erase-remove drops every field with this key, so the body then lacks that field entirely.
Fields Without(Fields fields, const std::string& key) {
    fields.erase(std::remove_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == key; }),
                 fields.end());
    return fields;
}

class LeagueSitePostTest : public ::testing::Test {
  protected:
    // Posts the way the recorder does, to a path on the running test site.
    Reply Post(const std::string& path, const std::string& body) { return ProgramPost(site.Url(path), body); }

    // Opens its own connection to the database file the running site uses. COUNT(*) always yields
    // one row, so the single Step is enough.
    std::int64_t Count(const std::string& table) {
        SqliteDb db(dir.Path() / "league.db");
        auto row = db.Prepare("SELECT COUNT(*) FROM " + table);
        row.Step();
        return row.Int(0);
    }

    // Members are built in declaration order: the folder first, then the site on a database inside
    // it. They are destroyed in reverse, so the site stops before its folder goes.
    test::TempDir dir;
    test::RunningSite site{dir.Path() / "league.db"};
    SitePaths paths = MakeSitePaths("/");
};

TEST_F(LeagueSitePostTest, TrackInfoAnswersNumberAndNameNaOrARefusalWithoutComma) {
    // Each call sends a log-on, a file name and the file's checksum as eight hex digits.
    const auto info = [&](const std::string& file, std::uint32_t crc, const std::string& password = "demo") {
        return Post(
            paths.TrackInfo,
            SiteBody({{"NM", "Speedy"}, {"PW", password}, {"TRACKFILE", file}, {"TRACKCRC", Hex8(crc)}}));
    };

    // The reply is read with the recorder's own parser, so the test checks both the code/name
    // split and the exact body text.
    const Reply known = info("DustBowl", SampleTrackCrc(Track("DustBowl.ENV")));
    const TTrackInfoReply named = ParseTrackInfoReply(known.Body);
    EXPECT_EQ(named.Result, TTrackInfoReply::Kind::Named);
    EXPECT_EQ(named.Code, 101);
    EXPECT_EQ(named.Name, "Dust Bowl Nationals");
    EXPECT_EQ(known.Body, "101,Dust Bowl Nationals");

    // The league knows a track by its file's checksum, whatever the member called the file.
    EXPECT_EQ(info("my-renamed-copy", SampleTrackCrc(Track("Arena66.ENV"))).Body, "201,Arena 66 Supercross");

    // Frostbite is a sample track with no league number, so its real checksum still names nothing.
    EXPECT_EQ(info("Frostbite", SampleTrackCrc(Track("Frostbite.ENV"))).Body, "N/A");
    EXPECT_EQ(info("DustBowl", 0xFFFFFFFF).Body, "N/A"); // a missing file's checksum names nothing

    // A wrong password gives 403 and a body without a comma, which the recorder's parser reads as
    // a refusal rather than a track.
    const Reply refused = info("DustBowl", SampleTrackCrc(Track("DustBowl.ENV")), "wrong");
    EXPECT_EQ(refused.Status, 403);
    EXPECT_EQ(ParseTrackInfoReply(refused.Body).Result, TTrackInfoReply::Kind::NoComma);

    // Bad input is a refusal too, never "bad data" nor a track.
    for (const std::string& body :
         {SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TRACKFILE", "DustBowl"}}),
          SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TRACKFILE", "DustBowl"}, {"TRACKCRC", "12,4"}}),
          std::string("NM=U3BlZWR5&PW=ZGVtbw==&TRACKFILE=!!!!&TRACKCRC=MDAwMDAwMDA="), std::string()}) {
        // The four bodies are: no TRACKCRC, a checksum that is not hex, a hand-written body whose
        // TRACKFILE value is not base64, and an empty body.
        SCOPED_TRACE(body);
        const Reply bad = Post(paths.TrackInfo, body);
        EXPECT_EQ(bad.Status, 400);
        EXPECT_EQ(ParseTrackInfoReply(bad.Body).Result, TTrackInfoReply::Kind::NoComma);
    }
}

TEST_F(LeagueSitePostTest, RaceReportIsStoredWithEveryFieldAndAnsweredWithItsRecordPage) {
    const Reply reply = Post(paths.RaceReport, SiteBody(ReportFields()));
    ASSERT_EQ(reply.Status, 200) << reply.Body;
    EXPECT_NE(reply.Body.find("Race recorded: Dust Bowl Nationals"), std::string::npos) << reply.Body;
    // Between the demo's Rocket (64.87) and Mudslinger (67.12): second of three.
    EXPECT_NE(
        reply.Body.find("<td class=\"num\">65.43</td><td class=\"num\">65.43 <span class=\"good\">personal "
                        "best</span></td><td class=\"num\">2 of 3</td>"),
        std::string::npos)
        << reply.Body;
    // The page is kept as a local file: its links lead back to the site itself.
    EXPECT_NE(reply.Body.find("href=\"" +
                              site.Url("/track-records?TRACKTYPE=NATIONAL&amp;RACETYPE=1&amp;SELTRACK=101")),
              std::string::npos)
        << reply.Body;

    SqliteDb db(dir.Path() / "league.db");
    // The demo already holds reports, so ORDER BY r.id DESC LIMIT 1 picks the one just posted,
    // joined to its member and its single race time.
    auto row =
        db.Prepare("SELECT m.name, r.rider, r.bike, r.track_stem, r.version, r.track_type, r.track_crc, "
                   "r.track_code, r.online, "
                   "r.racing, r.tour_code, r.ft, r.gs, r.game_crc, r.ss, r.ct, r.rfs, r.rfc, r.os, r.bmcf, "
                   "r.bmod, t.seq, "
                   "t.race_type, t.time_text, t.time FROM reports r JOIN members m ON m.id = r.member_id "
                   "JOIN race_times t ON t.report_id = r.id ORDER BY r.id DESC LIMIT 1");
    ASSERT_TRUE(row.Step());
    const Fields sent = ReportFields();
    // Columns 0 to 23 are compared as text; column 24, the time as a number, is checked on its own
    // below.
    const std::vector<std::string> stored = {
        row.Text(0),  row.Text(1),  row.Text(2),  row.Text(3),  row.Text(4),  row.Text(5),
        row.Text(6),  row.Text(7),  row.Text(8),  row.Text(9),  row.Text(10), row.Text(11),
        row.Text(12), row.Text(13), row.Text(14), row.Text(15), row.Text(16), row.Text(17),
        row.Text(18), row.Text(19), row.Text(20), row.Text(21), row.Text(22), row.Text(23)};
    // The member name is stored as "Speedy" while the rider keeps the sent "SPEEDY", so the log-on
    // matched regardless of case. The track code 101 comes from the checksum. Online "2" and
    // racing "1" come from OL and RC, and seq 1 and race type 1 from TM1/TRT1.
    const std::vector<std::string> expected = {"Speedy",
                                               "SPEEDY",
                                               "250",
                                               "DustBowl",
                                               "2.0.0.8",
                                               "NATIONAL",
                                               sent[6].second,
                                               "101",
                                               "2",
                                               "1",
                                               "",
                                               "DustBowl",
                                               sent[13].second,
                                               "1A2B3C4D",
                                               sent[15].second,
                                               sent[16].second,
                                               "4915200",
                                               "89ABCDEF",
                                               sent[19].second,
                                               sent[20].second,
                                               "0BADF00D",
                                               "1",
                                               "1",
                                               "65.4300003051758"};
    EXPECT_EQ(stored, expected);
    // The number is the float 65.43 widened to double, which is what "65.4300003051758" reads as.
    // Equality here is exact.
    EXPECT_EQ(row.Double(24), static_cast<double>(65.43f));
    // The password is checked, never kept.
    auto all = db.Prepare("SELECT * FROM reports");
    ASSERT_TRUE(all.Step());
    for (int column = 0; column < 24; ++column) {
        EXPECT_NE(all.Text(column), "demo");
    }
}

TEST_F(LeagueSitePostTest, LaterReportsKeepTheBestAndRankTwoTimesOfOneRace) {
    Post(paths.RaceReport, SiteBody(ReportFields("65.4300003051758")));
    // A slower hot lap: the best stays; a comma as decimal separator (the user's locale) reads the same.
    const Reply slower = Post(paths.RaceReport, SiteBody(ReportFields("66,5")));
    EXPECT_NE(slower.Body.find(
                  "<td class=\"num\">66.5</td><td class=\"num\">65.43</td><td class=\"num\">2 of 3</td>"),
              std::string::npos)
        << slower.Body;

    // A 5-lap race that also set the hot lap: TM1/TRT1 and TM2/TRT2.
    Fields race = With(With(ReportFields("330.5"), "TRT1", "2"), "BMCF", "short");
    // Inserting at index 9 puts TM2/TRT2 right after TM1/TRT1, where the recorder sends them.
    race.insert(race.begin() + 9, {{"TM2", "64.5"}, {"TRT2", "1"}});
    const Reply both = Post(paths.RaceReport, SiteBody(race));
    // Only this member has a 5-lap time on the track, hence 1 of 1.
    EXPECT_NE(both.Body.find("<td>5 laps</td><td class=\"num\">330.5</td><td class=\"num\">330.5 <span "
                             "class=\"good\">personal best</span></td><td class=\"num\">1 of 1</td>"),
              std::string::npos)
        << both.Body;
    // 64.5 beats Rocket's 64.87, so Speedy's best moves to the top: 1 of 3.
    EXPECT_NE(both.Body.find("<td>Hot lap</td><td class=\"num\">64.5</td><td class=\"num\">64.5 <span "
                             "class=\"good\">personal best</span></td><td class=\"num\">1 of 3</td>"),
              std::string::npos)
        << both.Body;
    // Our four are one from each single report plus two from the race that carried TM1 and TM2.
    EXPECT_EQ(Count("race_times"), 4 + 4); // the demo's four results and ours
}

TEST_F(LeagueSitePostTest, BadRaceReportsGetAnErrorPageAndStoreNothing) {
    const std::int64_t before = Count("reports");
    struct Case {
        const char* what;
        std::string body;
        int status;
    } cases[] = {
        {"refused log-on", SiteBody(With(ReportFields(), "PW", "guess")), 403},
        {"unknown member", SiteBody(With(ReportFields(), "NM", "Nobody")), 403},
        {"broken base64", SiteBody(ReportFields()) + "&XX=ab$c", 400},
        {"missing field", SiteBody(Without(ReportFields(), "TQ")), 400},
        {"field twice", SiteBody(ReportFields()) + "&BK=MjUw", 400},
        {"not a time", SiteBody(With(ReportFields(), "TM1", "fast")), 400},
        {"no time at all", SiteBody(With(ReportFields(), "TM1", "0")), 400},
        {"race type 4", SiteBody(With(ReportFields(), "TRT1", "4")), 400},
        {"unknown bike class", SiteBody(With(ReportFields(), "BK", "300")), 400},
        {"unknown track type", SiteBody(With(ReportFields(), "TT", "MOON")), 400},
        {"checksum not hex", SiteBody(With(ReportFields(), "TQ", "XYZ")), 400},
        {"tournament without code", SiteBody(With(ReportFields(), "RC", "2")), 400},
        {"second time without type", SiteBody(ReportFields()) + "&TM2=" + EncodeBase64("70"), 400},
        {"empty body", "", 400},
    };
    // Each case must give an HTML error page naming the refusal, whatever the status, so the
    // recorder shows something readable.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply reply = Post(paths.RaceReport, c.body);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_NE(reply.Body.find("Race report refused"), std::string::npos) << reply.Body;
        EXPECT_NE(reply.Body.find("<html"), std::string::npos);
    }
    // Neither a report nor a race time is kept by any refused case; race_times stays at the demo's
    // four.
    EXPECT_EQ(Count("reports"), before);
    EXPECT_EQ(Count("race_times"), 4);
}

TEST_F(LeagueSitePostTest, TrackListPublishesAndNamesTheOtherActiveMembers) {
    // Speedy publishes as the recorder does: every number followed by a comma.
    const Reply reply =
        Post(paths.TrackList, SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", "101,102,103,104,"}}));
    ASSERT_EQ(reply.Status, 200);
    std::vector<std::string> names;
    // The reply is read with the recorder's own line splitter and member parser. The caller is
    // left out of the names it returns.
    AddActiveMembers(SplitReplyLines(reply.Body),
                     [&](std::unique_ptr<TOnlineUser> user) { names.push_back(user->MemberName); });
    EXPECT_EQ(names, (std::vector<std::string>{"Rocket", "Mudslinger"})); // the latest publication first

    // Looks up Speedy's member id and reads back the list stored for it as numbers.
    const auto published = [&] {
        SqliteDb db(dir.Path() / "league.db");
        auto speedy = db.Prepare("SELECT id FROM members WHERE name = 'Speedy'");
        EXPECT_TRUE(speedy.Step());
        return PublishedLists(db).ListOf(speedy.Int(0));
    };
    EXPECT_EQ(published(), (std::vector<std::int32_t>{101, 102, 103, 104}));

    // An empty list (nothing installed and named) still brings the members.
    const Reply empty = Post(paths.TrackList, SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", ""}}));
    // A publication with an empty list still answers with both other members, and it replaces the
    // earlier list with nothing.
    EXPECT_EQ(SplitReplyLines(empty.Body).size(), 2u);
    EXPECT_TRUE(published().empty());
}

TEST_F(LeagueSitePostTest, CommonTracksAreWhatTheCallerAndEveryChosenMemberShare) {
    // Maps each member name in the reply to the id the recorder would send back in CTM.
    std::map<std::string, std::int32_t> ids;
    const Reply members =
        Post(paths.TrackList, SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", "101,102,103,104,201,"}}));
    for (const auto& line : SplitReplyLines(members.Body)) {
        const auto user = ParseMemberLine(line);
        ids[user->MemberName] = user->MemberId;
    }
    // Each reply line is parsed into one track code with the recorder's parser; an empty body
    // yields no codes.
    const auto common = [&](const std::string& type, const std::vector<std::int32_t>& chosen) {
        const Reply reply = Post(
            paths.CommonTracks,
            SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TT", type}, {"CTM", CommonMemberList(chosen)}}));
        EXPECT_EQ(reply.Status, 200);
        std::vector<std::int32_t> codes;
        for (const auto& line : SplitReplyLines(reply.Body)) {
            codes.push_back(ParseCommonTrackLine(line));
        }
        return codes;
    };
    // Speedy published 101 to 104 and 201. Rocket shares 101 and 102, and Mudslinger shares 101,
    // 103 and 104.
    EXPECT_EQ(common("NATIONAL", {ids["Rocket"]}), (std::vector<std::int32_t>{101, 102}));
    EXPECT_EQ(common("NATIONAL", {ids["Mudslinger"]}), (std::vector<std::int32_t>{101, 103, 104}));
    // Choosing both keeps only what all three lists hold: 101.
    EXPECT_EQ(common("NATIONAL", {ids["Rocket"], ids["Mudslinger"]}), (std::vector<std::int32_t>{101}));
    // Speedy's list holds 201, a supercross track, yet none is shared with Rocket.
    EXPECT_TRUE(common("SX", {ids["Rocket"]}).empty()); // an empty body: none
}

TEST_F(LeagueSitePostTest, TrackQueriesWithBadInputFailTheRecordersParsingAndStoreNothing) {
    // Publishing one track first gives a non-empty count that a failed request must leave
    // unchanged.
    Post(paths.TrackList, SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", "101,"}}));
    const std::int64_t published = Count("published_tracks");
    // The three cases are a wrong password, a list with a non-number, and no TI at all.
    for (const std::string& body : {SiteBody({{"NM", "Speedy"}, {"PW", "nope"}, {"TI", "102,"}}),
                                    SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", "102,x,"}}),
                                    SiteBody({{"NM", "Speedy"}, {"PW", "demo"}})}) {
        SCOPED_TRACE(body);
        const Reply reply = Post(paths.TrackList, body);
        EXPECT_GE(reply.Status, 400);
        const auto lines = SplitReplyLines(reply.Body);
        ASSERT_EQ(lines.size(), 1u);
        // The single error line must not parse as a member, so the recorder never lists a refusal
        // as someone online.
        EXPECT_THROW(ParseMemberLine(lines[0]), ETrackError);
    }
    EXPECT_EQ(Count("published_tracks"), published);

    // The three cases are a wrong password, no chosen members, and an unknown track type.
    for (const std::string& body :
         {SiteBody({{"NM", "Speedy"}, {"PW", "nope"}, {"TT", "NATIONAL"}, {"CTM", "2"}}),
          SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TT", "NATIONAL"}, {"CTM", ""}}),
          SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TT", "MOON"}, {"CTM", "2"}})}) {
        SCOPED_TRACE(body);
        const Reply reply = Post(paths.CommonTracks, body);
        EXPECT_GE(reply.Status, 400);
        const auto lines = SplitReplyLines(reply.Body);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_THROW(ParseCommonTrackLine(lines[0]), ETrackError);
    }
}

TEST_F(LeagueSitePostTest, BodiesBeyondWhatAFormParserTakesAreReadWhole) {
    // 3,000 track numbers: some 20 KB of base64 with line breaks, within the recorder's 31,999 bytes.
    std::string list;
    // Codes 1000 to 3999 give 3,000 four-digit numbers with commas: 15,000 bytes of text before
    // base64.
    for (int code = 1000; code < 4000; ++code) {
        list += std::to_string(code) + ",";
    }
    const std::string body = SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", list}});
    ASSERT_GT(body.size(), 8192u);
    ASSERT_LT(body.size(), 31'999u);
    EXPECT_EQ(Post(paths.TrackList, body).Status, 200);
    // The total is the six rows that belong to the other members plus one row for each of Speedy's
    // 3,000 codes.
    EXPECT_EQ(Count("published_tracks"), 3 + 3 + 3000);

    // Far beyond anything the recorder sends: refused whole.
    httplib::Client client("127.0.0.1", site.Port());
    // A raw client posts over 300 KB, well past the recorder's limit. The site must answer 413 and
    // publish nothing.
    const auto huge = client.Post(paths.TrackList.c_str(), body + std::string(300'000, 'A'), "text/plain");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    EXPECT_EQ(Count("published_tracks"), 3 + 3 + 3000);
}

TEST_F(LeagueSitePostTest, AnsiNamesTravelAsAnsiAndAreMatchedWithoutAsciiCase) {
    {
        // The scope closes this connection before the site is asked to log the new member on.
        SqliteDb db(dir.Path() / "league.db");
        Members(db).Add("Caf\xC3\xA9",
                        "cr\xE8me"); // the name in UTF-8, the password as the recorder sends it
    }
    // The recorder sends ANSI text: é is E9, è is E8; the name may come in another ASCII case.
    const Reply reply =
        Post(paths.TrackList, SiteBody({{"NM", "CAF\xE9"}, {"PW", "cr\xE8me"}, {"TI", "101,"}}));
    ASSERT_EQ(reply.Status, 200) << reply.Body;
    const Reply others = Post(paths.TrackList, SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", ""}}));
    // Café published last, so it comes first, and its name goes back to the recorder in ANSI.
    EXPECT_EQ(ParseMemberLine(SplitReplyLines(others.Body).at(0))->MemberName, "Caf\xE9");
    // A different case of an accented letter is another name.
    EXPECT_EQ(Post(paths.TrackList, SiteBody({{"NM", "CAF\xC9"}, {"PW", "cr\xE8me"}, {"TI", ""}})).Status,
              403);
}

} // namespace
} // namespace zvr
