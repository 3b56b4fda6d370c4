// What the league keeps: members with hashed passwords, in a database that outlives the site.
#include "ToolsTestSupport.h"

#include "league-site/LeagueSchema.h"
#include "league-site/Members.h"
#include "league-site/PasswordHash.h"
#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

using test::ProgramPost;
using test::SiteBody;

// Opens a fresh connection on each call, so it also works after the site has stopped.
std::int64_t Count(const std::filesystem::path& file, const std::string& table) {
    SqliteDb db(file);
    auto row = db.Prepare("SELECT COUNT(*) FROM " + table);
    row.Step();
    return row.Int(0);
}

TEST(LeagueStore, ARestartKeepsMembersReportsAndPublishedLists) {
    test::TempDir dir;
    const auto file = dir.Path() / "league.db";
    const SitePaths paths = MakeSitePaths("/");
    {
        test::RunningSite site(file);
        // Only a start that creates the database makes the demo; DemoMade reports the member it
        // made.
        ASSERT_TRUE(site.Site().DemoMade());
        EXPECT_EQ(site.Site().DemoMade()->Name, "Speedy");
        EXPECT_EQ(site.Site().DemoMade()->Password, "demo");
        // Publishing track 104 gives the restart something beyond the demo to keep.
        EXPECT_EQ(ProgramPost(site.Url(paths.TrackList),
                              SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TI", "104,"}}))
                      .Status,
                  200);
    }
    // The counts are taken after the first site has stopped. The restarted site must leave every
    // one unchanged, so no demo data is added twice.
    const std::int64_t reports = Count(file, "reports");
    const std::int64_t members = Count(file, "members");
    const std::int64_t tracks = Count(file, "tracks");
    {
        test::RunningSite site(file);
        EXPECT_FALSE(site.Site().DemoMade()); // made once, on the first start
        // The demo member still logs on: a refusal would have no "N/A".
        const auto answer = ProgramPost(
            site.Url(paths.TrackInfo),
            SiteBody({{"NM", "Speedy"}, {"PW", "demo"}, {"TRACKFILE", "x"}, {"TRACKCRC", "00000000"}}));
        EXPECT_EQ(answer.Body, "N/A");
    }
    EXPECT_EQ(Count(file, "reports"), reports);
    EXPECT_EQ(Count(file, "members"), members);
    EXPECT_EQ(Count(file, "tracks"), tracks);
    SqliteDb db(file);
    // The stored list is the posted text exactly, trailing comma included.
    auto list = db.Prepare("SELECT p.list FROM published_lists p JOIN members m ON m.id = p.member_id "
                           "WHERE m.name = 'Speedy'");
    ASSERT_TRUE(list.Step());
    EXPECT_EQ(list.Text(0), "104,");
}

TEST(LeagueStore, TheDatabaseIsWrittenAheadAndANewOneWithoutDemoHasOnlyTracks) {
    test::TempDir dir;
    const auto file = dir.Path() / "league.db";
    { test::RunningSite site(file, false); }
    SqliteDb db(file);
    auto mode = db.Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.Step());
    EXPECT_EQ(mode.Text(0), "wal");
    EXPECT_EQ(Count(file, "members"), 0);
    EXPECT_EQ(Count(file, "tracks"), 7); // the sample tracks the league has numbered
}

TEST(LeagueStore, PasswordsAreKeptOnlyAsSaltedHashes) {
    test::TempDir dir;
    SqliteDb db(dir.Path() / "league.db");
    // The schema is prepared directly, without a running site, so only these two members exist.
    PrepareLeagueSchema(db);
    Members members(db);
    members.Add("Alice", "same secret");
    members.Add("Bob", "same secret");

    auto rows = db.Prepare("SELECT salt, hash, iterations FROM members ORDER BY name");
    std::vector<std::pair<std::string, std::string>> stored;
    while (rows.Step()) {
        EXPECT_EQ(rows.Int(2), PasswordHash::DefaultIterations);
        stored.emplace_back(rows.Text(0), rows.Text(1));
    }
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_NE(stored[0].first, stored[1].first);
    // The salts differ, so the same password yields different hashes.
    EXPECT_NE(stored[0].second, stored[1].second); // the same password, told apart by the salt
    for (const auto& [salt, hash] : stored) {
        EXPECT_EQ(hash.size(), 32u);
        EXPECT_EQ(hash.find("same secret"), std::string::npos);
    }

    // Names match regardless of case and passwords do not; an unknown member is refused.
    EXPECT_TRUE(members.LogOn("ALICE", "same secret"));
    EXPECT_FALSE(members.LogOn("Alice", "Same secret"));
    EXPECT_FALSE(members.LogOn("Carol", "same secret"));
}

TEST(LeagueStore, MemberNamesMustFitAProfileAndTheAnswerLines) {
    test::TempDir dir;
    SqliteDb db(dir.Path() / "league.db");
    PrepareLeagueSchema(db);
    Members members(db);
    // Speedy is added first, so "SPEEDY" below is refused as a duplicate that differs only in
    // case.
    members.Add("Speedy", "demo");
    for (const std::string& name :
         {std::string(""), std::string(17, 'x'), std::string("a:-:b"), std::string("new\nline"),
          std::string(" padded"), std::string("\xE2\x82\xAC\xE2\x82\xAC\xC4\x80"), std::string("SPEEDY")}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(members.Add(name, "pw"), std::invalid_argument);
    }
    EXPECT_THROW(members.Add("Nopass", ""), std::invalid_argument);
    // 16 characters fill a high-score row's name; the euro sign is one ANSI byte.
    EXPECT_NO_THROW(members.Add(std::string(15, 'x') + "\xE2\x82\xAC", "pw"));
    // Speedy and the 16-character name are the two members; every refused Add kept nothing.
    EXPECT_EQ(members.Count(), 2);
}

} // namespace
} // namespace zvr
