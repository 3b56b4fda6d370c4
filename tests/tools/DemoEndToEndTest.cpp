// The demo from end to end with the program's own parts: the sample game, a race, the race report the
// recorder assembles from the game's files, the track rebuild and the track sharing, all against the site.
#include "ToolsTestSupport.h"

#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"
#include "net/Base64.h"
#include "net/FileChecksum.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "race/RaceResult.h"
#include "recorder/HighScoreFiles.h"
#include "recorder/ProfileData.h"
#include "recorder/RaceReport.h"
#include "recorder/RecFileName.h"
#include "sample-game/SampleGame.h"
#include "tracks/ReplyLines.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackRebuild.h"
#include "tracks/TrackSharing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// A progress display that discards everything, for the rebuild's progress factory.
class NoProgress : public TTrackProgress {
  public:
    void SetTitle(const std::string&) override {}
    void SetDetail(const std::string&) override {}
};

class DemoEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The install folder is read from the prefix's registry, as the game's own tools would
        // read it.
        WriteSampleGame(prefix);
        gameDir = platform::Registry(prefix).ReadString(
            "SOFTWARE\\Microsoft\\Microsoft Games\\Motocross Madness 2", "HardDriveRootPath");
        fs::create_directories(appDir);
    }

    // One try of a site query, as SendSiteRequest makes it: the part after "?" posted to the page.
    std::optional<std::string> SendSiteRequest(const std::string& query) {
        const std::size_t mark = query.find('?');
        // Only the body is returned, as an optional.
        return test::ProgramPost(query.substr(0, mark), query.substr(mark + 1)).Body;
    }

    test::TempDir dir;
    fs::path prefix = dir.Path() / "prefix";
    fs::path appDir = dir.Path() / "app";
    // Members are built in declaration order, so dir exists before prefix, appDir and the site use
    // its path.
    test::RunningSite site{dir.Path() / "league.db"};
    SitePaths paths = MakeSitePaths("/");
    platform::FileSystem files{platform::PathMap(prefix)};
    std::string gameDir;
    std::vector<std::string> status;
    // Every status line is collected, so tests can check that none came or count one.
    TShowStatus showStatus = [this](const std::string& line, TSeverity) { status.push_back(line); };
};

TEST_F(DemoEndToEndTest, ARaceIsReportedFromTheGamesFilesAndRanked) {
    ASSERT_EQ(gameDir, kSampleGameDir);
    // The race is written into the game's files as the game would write it.
    RecordRace(prefix, {"DustBowl", "NATIONAL", "Speedy", 65.43f, 1, std::nullopt});

    // The recorder pass: the new file, the player's row, the profile's values, the report.
    THighScoreFiles highScores(files, gameDir);
    const TFoundRecFiles found = highScores.FindNewRecFiles();
    ASSERT_EQ(found.size(), 1u);
    // The new record file's row for the player by name.
    const TRecEntry entry = highScores.GetNewRecord(found[0].Type.TypeName, found[0].FullPath, "Speedy");
    ASSERT_FALSE(entry.Empty());
    const TRecFileName name = SplitRecFileName(found[0].FullPath);

    TProfileData profile(
        files, gameDir,
        {[] { return std::optional<std::string>("Speedy"); }, [] { return false; }, [] { return false; }},
        platform::LocaleInfo(), showStatus);
    TRaceReport report(files, gameDir, platform::LocaleInfo(), showStatus);
    const std::string type = found[0].Type.TypeName;
    // The track checksum comes from the report itself, for the file's type and stem.
    report.AddRaceFields({entry, "demo", profile.GetBikeClass(), name.Stem, "2.0.0.8", type,
                          report.TrackChecksum(type, name.Stem)});
    report.AddRecordPair(1, entry.Time, name.KindText);
    // Eleven slots that ReadProfileGS fills; the stored row later holds eleven values.
    std::vector<std::string> gs(11, "0");
    profile.ReadProfileGS(gs);
    // The later profile values are passed as callables, not as values.
    report.AddCompletion({false, "", profile.ReadProfileFT(type), gs, "4915200", "89ABCDEF",
                          std::string("6.1.7601.2 (Service Pack 1)"), [&] { return profile.ReadProfileSS(); },
                          [&] { return profile.ReadProfileCT(); }, [&] { return profile.ReadProfileBMCF(); },
                          [&] { return profile.GetBikeResChecksum(); }});

    const auto reply = test::ProgramPost(site.Url(paths.RaceReport), report.Text());
    EXPECT_EQ(reply.Status, 200);
    EXPECT_NE(reply.Body.find("Race recorded: Dust Bowl Nationals"), std::string::npos) << reply.Body;
    // The reply ranks this race second of three.
    EXPECT_NE(reply.Body.find("<td class=\"num\">2 of 3</td>"), std::string::npos) << reply.Body;
    // The message after << is evaluated only on failure, when status has a first line.
    EXPECT_TRUE(status.empty()) << status.front();

    SqliteDb db(dir.Path() / "league.db");
    // The newest report row, the one just posted.
    auto row =
        db.Prepare("SELECT rider, track_code, game_crc, bmod, gs FROM reports ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(row.Step());
    EXPECT_EQ(row.Text(0), "Speedy");
    EXPECT_EQ(row.Int(1), 101);
    // The stored game checksum must equal the CRC-32 of mcm2.exe in eight hex digits, computed the
    // same way here.
    EXPECT_EQ(row.Text(2), Hex8(FileCrc32(files, gameDir + "\\mcm2.exe", showStatus)));
    EXPECT_EQ(row.Text(3), Hex8(profile.GetBikeResChecksum()));
    EXPECT_EQ(row.Text(4), "1120,1121,1122,1123,1124,1125,1126,1127,1128,1129,1130");
}

TEST_F(DemoEndToEndTest, TheRebuildNamesTheSampleTracksAndTheMembersShareThem) {
    // The lookup's queries go through SendSiteRequest, one try each.
    TTrackInfoLookup lookup(
        site.Url(paths.TrackInfo), "Speedy", "demo",
        [this](const std::string& query) { return SendSiteRequest(query); }, showStatus);
    // Names come from the site through the lookup; progress is discarded and the empty callable
    // does nothing.
    TTrackRebuild rebuild({files,
                           [&lookup](const std::string& file, std::uint32_t crc, std::int32_t& code,
                                     char(&name)[101]) { return lookup.GetTrackInfo(file, crc, code, name); },
                           [] { return std::make_unique<NoProgress>(); }, [] {}, showStatus});
    const TTrackPlaces places(appDir.string(), gameDir, "NATIONAL");
    EXPECT_EQ(rebuild.Rebuild(places, true), 5);

    std::map<std::string, std::pair<std::int32_t, std::string>> named;
    const std::vector<TTrackRec> records = TTrackDatabase(files, places.DatabaseFile()).Read();
    for (const TTrackRec& rec : records) {
        // Keyed by track file name, so each check below finds its track whatever the record order.
        named[GetTrackFile(rec)] = {rec.TrackCode, GetTrackName(rec)};
    }
    EXPECT_EQ(named["DustBowl"], std::make_pair(101, std::string("Dust Bowl Nationals")));
    EXPECT_EQ(named["RiverBend"], std::make_pair(102, std::string("River Bend")));
    EXPECT_EQ(named["PINECREST"], std::make_pair(103, std::string("Pine Crest MX")));
    EXPECT_EQ(named["RedClayCanyon"], std::make_pair(104, std::string("Red Clay Canyon")));
    EXPECT_EQ(named["Frostbite"], std::make_pair(-1, std::string("N/A"))); // not numbered yet: no message
    // The start message comes exactly once.
    EXPECT_EQ(std::count(status.begin(), status.end(), "Rebuilding track list started"), 1);

    // Publishing the named installed tracks brings the active members; Rocket shares two of them.
    const auto members =
        SendSiteRequest(site.Url(paths.TrackList) + "?NM=" + EncodeBase64("Speedy") +
                        "&PW=" + EncodeBase64("demo") + "&TI=" + EncodeBase64(PublishedTrackList(records)));
    ASSERT_TRUE(members);
    std::map<std::string, std::int32_t> ids;
    AddActiveMembers(SplitReplyLines(*members),
                     [&](std::unique_ptr<TOnlineUser> user) { ids[user->MemberName] = user->MemberId; });
    // The site returns two active members besides the sender.
    ASSERT_EQ(ids.size(), 2u);
    const auto common = SendSiteRequest(site.Url(paths.CommonTracks) + "?NM=" + EncodeBase64("Speedy") +
                                        "&PW=" + EncodeBase64("demo") + "&TT=" + EncodeBase64("NATIONAL") +
                                        "&CTM=" + EncodeBase64(CommonMemberList({ids.at("Rocket")})));
    ASSERT_TRUE(common);
    std::vector<std::int32_t> codes;
    for (const std::string& line : SplitReplyLines(*common)) {
        codes.push_back(ParseCommonTrackLine(line));
    }
    // Rocket shares tracks 101 and 102, in that order.
    EXPECT_EQ(codes, (std::vector<std::int32_t>{101, 102}));
}

} // namespace
} // namespace zvr
