#include "TrackPanelFixture.h"

#include "app/Messages.h"
#include "tracks/TrackDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr const char* kStarted = "Rebuilding track list started";
constexpr const char* kFinished = "Refreshing track list finished";
constexpr const char* kBadData = "Unable to retrieve track info from server, bad data!";
constexpr const char* kLogOnRefused = "Unable to retrieve track detail - verify logon credentials!";

// A reply of exactly `length` bytes: 42, a comma, and a name that holds a second comma and a Windows-1252
// letter (o circumflex), so that only the first comma splits and the name is kept byte for byte.
std::string ReplyOfLength(std::size_t length) {
    std::string name = "C\xF4te, the long way round ";
    name.resize(length - 3, '=');
    return "42," + name;
}

// The Rebuild button against the site's track-info answers: the database file is read back with the
// program's own reader, and the status lines of the click are compared whole.
class TrackPanelRebuildRepliesTest : public TrackPanelTest {
  protected:
    std::vector<TTrackRec> Database() const {
        return TTrackDatabase(form->Files, form->AppDir + "\\NATIONAL.DAT").Read();
    }

    // The status lines shown from the click on.
    std::vector<std::string> ClickRebuild() {
        const std::size_t before = form->StatusHistory.size();
        RunAsEvent([this] { form->Button2->UserClick(); });
        return {form->StatusHistory.begin() + static_cast<std::ptrdiff_t>(before), form->StatusHistory.end()};
    }

    void ExpectIdleAgain() {
        EXPECT_EQ(nullptr, desktop.FindForm("frmRecWait"));
        EXPECT_TRUE(form->Button2->Enabled);
        EXPECT_TRUE(form->sbRecords->Enabled);
        EXPECT_EQ(crDefault, desktop.Screen.Cursor);
    }

    // A stored track whose file has gone since: a rebuild that gets to its end stores it as deleted, so an
    // unchanged database shows that the file was not rewritten.
    void AddVanishedTrack() {
        AddTrack("NATIONAL", "gone", 5, "Gone", tsInstalled);
        fs::remove(TypeFolder("NATIONAL") / "gone.ENV");
    }
};

struct ReplyCase {
    const char* label;
    std::string reply;
    std::int32_t code;
    std::string name;
    const char* message; // the lookup's own status line, or none
};

void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.label;
}

class TrackPanelRebuildReplyTest : public TrackPanelRebuildRepliesTest,
                                   public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(TrackPanelRebuildReplyTest, StoresWhatTheReplyAllowsAndReportsTheRest) {
    const ReplyCase& c = GetParam();
    AddVanishedTrack();
    WriteTrackFile("NATIONAL", "New.ENV", "a new track");
    site.SetTrackInfo("New", c.reply);
    ChooseType(0);

    const std::vector<std::string> lines = ClickRebuild();

    const std::vector<TTrackRec> recs = Database();
    ASSERT_EQ(2u, recs.size());
    EXPECT_EQ("gone", GetTrackFile(recs[0]));
    EXPECT_EQ(5, recs[0].TrackCode);
    EXPECT_EQ("Gone", GetTrackName(recs[0]));
    EXPECT_EQ(tsDeleted, recs[0].TrackStatus);
    EXPECT_EQ("New", GetTrackFile(recs[1]));
    EXPECT_EQ(c.code, recs[1].TrackCode);
    EXPECT_EQ(c.name, GetTrackName(recs[1]));
    EXPECT_EQ(tsInstalled, recs[1].TrackStatus);
    EXPECT_EQ(11, recs[1].TrackSize);

    if (c.message) {
        EXPECT_THAT(lines, ElementsAre(Line(kStarted), Line(c.message), Line(kFinished)));
    } else {
        EXPECT_THAT(lines, ElementsAre(Line(kStarted), Line(kFinished)));
    }
    EXPECT_EQ(1u, site.Requests("track-info").size());
    ExpectIdleAgain();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TrackPanelRebuildReplyTest,
    ::testing::Values(ReplyCase{"unknown track", "N/A", -1, "N/A", nullptr},
                      ReplyCase{"named track", "17,Hill Climb", 17, "Hill Climb", nullptr},
                      ReplyCase{"99 characters", ReplyOfLength(99), 42, ReplyOfLength(99).substr(3), nullptr},
                      ReplyCase{"100 characters", ReplyOfLength(100), -1, "", kBadData},
                      ReplyCase{"refused log-on", "Access denied", -1, "", kLogOnRefused}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) {
        std::string name;
        for (const char* at = info.param.label; *at; ++at) {
            if (std::isalnum(static_cast<unsigned char>(*at)))
                name += *at;
        }
        return name;
    });

// A number the program cannot store ends the rebuild before the database is written; the failure names
// what the site sent in its place.
TEST_F(TrackPanelRebuildRepliesTest, ANumberThatIsNoIntegerLeavesTheDatabaseAsItWas) {
    AddVanishedTrack();
    WriteTrackFile("NATIONAL", "New.ENV", "a new track");
    ChooseType(0);
    const std::string before = ReadText(appDir / "NATIONAL.DAT");

    for (const std::string& number : {std::string("Seventeen"), std::string("99999999999")}) {
        SCOPED_TRACE(number);
        site.SetTrackInfo("New", number + ",Hill Climb");
        const std::vector<std::string> lines = ClickRebuild();

        EXPECT_EQ(before, ReadText(appDir / "NATIONAL.DAT"));
        ASSERT_EQ(1u, Database().size());
        EXPECT_EQ(tsInstalled, Database()[0].TrackStatus);
        ASSERT_EQ(2u, lines.size());
        EXPECT_EQ(Line(kStarted), lines[0]);
        EXPECT_THAT(lines[1], StartsWith(Line(texts::shell::kErrorPrefix.Reveal())));
        EXPECT_THAT(lines[1], HasSubstr(number));
        ExpectIdleAgain();
    }
}

TEST_F(TrackPanelRebuildRepliesTest, SixHundredNewTracksAreAddedFiveHundredAtATime) {
    std::vector<std::string> names;
    for (int index = 0; index < 600; ++index) {
        char name[8];
        std::snprintf(name, sizeof name, "T%03d", index);
        names.push_back(name);
        WriteTrackFile("NATIONAL", names.back() + ".ENV", "track " + names.back());
    }
    ChooseType(0);

    ClickRebuild();
    std::vector<TTrackRec> recs = Database();
    ASSERT_EQ(500u, recs.size());
    for (std::size_t index = 0; index < recs.size(); ++index) {
        EXPECT_EQ(names[index], GetTrackFile(recs[index]));
        EXPECT_EQ(-1, recs[index].TrackCode);
        EXPECT_EQ("N/A", GetTrackName(recs[index]));
    }
    EXPECT_EQ(500u, site.Requests("track-info").size());

    ClickRebuild();
    recs = Database();
    ASSERT_EQ(600u, recs.size());
    for (std::size_t index = 0; index < recs.size(); ++index) {
        EXPECT_EQ(names[index], GetTrackFile(recs[index]));
    }
    // The Rebuild button asks again about every stored track still without a number, so the second pass
    // asks about all 600 files in list order.
    const auto asked = site.Requests("track-info");
    ASSERT_EQ(1100u, asked.size());
    for (std::size_t index = 0; index < 600; ++index) {
        EXPECT_EQ(names[index], asked[500 + index].Values.at("TRACKFILE"));
    }
    EXPECT_EQ(600, form->lbTrackList->Items.Count());
    ExpectIdleAgain();
}

} // namespace
} // namespace zvr::test
