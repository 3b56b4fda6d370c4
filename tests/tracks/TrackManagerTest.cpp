/*
 * Drives TTrackManager end to end. The fixture wires it to a TrackPrefix game folder, a
 * TSiteClient over an THttpClient on a real event loop, a SockTestServer acting as the league
 * site, a fake shell and clock, and a form holding the panel controls it attaches to. Tests call
 * manager actions, then read the list box, the count labels, the status lines, the requests the
 * server received, and the log of enable and disable calls tagged with the cursor shown at each
 * call.
 */
#include "tracks/TrackManager.h"
#include "TrackPrefix.h"
#include "net/Base64.h"
#include "platform/EventLoop.h"
#include "support/FakeClock.h"
#include "support/FakeShell.h"
#include "support/ScopedWorkDir.h"
#include "support/SockTestServer.h"
#include "support/TempDir.h"
#include "tracks/OnlineUser.h"
#include "tracks/TrackError.h"
#include "tracks/TrackObj.h"
#include "ui/Form.h"
#include "ui/Panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;
using test::OkAnswer;
using test::ServerReply;
using test::SockTestServer;
using test::TrackPrefix;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The track manager over a track prefix, a scripted league site on a free loopback port, and a bare form
// holding the Tracks panel's controls; the toolbar's switching is logged.
class TrackManagerTest : public ::testing::Test {
  protected:
    TrackManagerTest() {
        // Every control is created on the form under panel_ and registered in view_. The type box
        // gets its two items and a selection, and the three filter boxes are checked. Attach is
        // called only after all of that.
        panel_ = form_.Add<TPanel>("pnlTrackMgr", &form_);
        view_.Type = form_.Add<TComboBox>("cbTMType", panel_);
        view_.Type->Items.Add("Nationals");
        view_.Type->Items.Add("Supercross");
        view_.Type->SetItemIndex(0);
        view_.ShowInstalled = form_.Add<TCheckBox>("cbInstCnt", panel_);
        view_.ShowBackedUp = form_.Add<TCheckBox>("cbBackCnt", panel_);
        view_.ShowDeleted = form_.Add<TCheckBox>("cbDelCnt", panel_);
        for (TCheckBox* box : {view_.ShowInstalled, view_.ShowBackedUp, view_.ShowDeleted}) {
            box->SetChecked(true);
        }
        view_.InstalledCount = form_.Add<TLabel>("lblInstCnt", panel_);
        view_.BackupCount = form_.Add<TLabel>("lblBackCnt", panel_);
        view_.DeletedCount = form_.Add<TLabel>("lblDelCnt", panel_);
        view_.List = form_.Add<TListBox>("lbTrackList", panel_);
        view_.Members = form_.Add<TCheckListBox>("cblOnlineMem", panel_);
        tracks_.Attach(view_);
    }

    // Replaces the site. Pages reads site_ on each call, so the URLs follow whichever server was
    // set last.
    void Site(std::vector<ServerReply> replies) {
        site_ = std::make_unique<SockTestServer>(std::move(replies));
    }
    // Reads the names from the TTrackObj records attached to the items, not from the item text.
    std::vector<std::string> ListTexts() const {
        std::vector<std::string> texts;
        for (int index = 0; index < view_.List->Items.Count(); ++index) {
            texts.push_back(GetTrackName(view_.List->Items.ObjectAs<TTrackObj>(index)->Rec));
        }
        return texts;
    }

    // Members are built in declaration order. The prefix, the loop, the clock and the HTTP client
    // therefore exist before siteClient_ and tracks_, which take them. status_ and switched_ exist
    // before any callback can write to them.
    TrackPrefix prefix_;
    platform::EventLoop loop_;
    Desktop desktop_{loop_};
    TForm form_{desktop_, "frmTracks"};
    TPanel* panel_ = nullptr;
    TTrackPanelView view_;
    test::FakeClock clock_{45366.5};
    test::FakeShell shell_;
    THttpClient http_{loop_};
    std::vector<std::string> status_;
    std::vector<std::string> switched_;
    std::unique_ptr<SockTestServer> site_;
    // The site client gets a timeout of 5000, no posting progress window, empty page fields, and a
    // navigation that does nothing.
    TSiteClient siteClient_{TSiteClientParts{
        .Files = prefix_.Files(),
        .Clock = clock_,
        .Loop = loop_,
        .Http = http_,
        .TimeOut = [] { return 5000; },
        .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
        .OpenPostingProgress = [] { return nullptr; },
        .PageFields = [] { return TSitePageFields{}; },
        .Navigate = [](const std::string&) {},
    }};
    TTrackManager tracks_{TTrackManagerParts{
        .Files = prefix_.Files(),
        .Shell = shell_,
        .Site = siteClient_,
        .Screen = desktop_,
        .AppDir = [this] { return prefix_.AppDir(); },
        .GameDir = [] { return TrackPrefix::GameDir(); },
        .Pages =
            [this] {
                // Before Site is called, site_ is null and the pages point at port 1 on the
                // loopback address. The base ends in "/", so each page name is appended straight
                // to it.
                const std::string base = site_ ? site_->Url("/") : std::string("http://127.0.0.1:1/");
                return TTrackSitePages{base + "track-info", base + "track-list", base + "common-tracks",
                                       base + "track-records"};
            },
        .Member =
            [] {
                return TTrackMember{"Bob", "secret"};
            },
        .ShowStatus = [this](const std::string& line, TSeverity) { status_.push_back(line); },
        .SetControlsEnabled =
            [this](bool enabled) {
                // Each call logs "on" or "off", plus " busy" when the hourglass cursor is showing.
                // The tests can then check both the order of the calls and the cursor at each one.
                switched_.push_back(std::string(enabled ? "on" : "off") +
                                    (desktop_.Screen.Cursor == crHourGlass ? " busy" : " idle"));
            },
    }};
    // workDir_ is built from cwd_'s path, so cwd_ must be declared before it.
    test::TempDir cwd_;
    test::ScopedWorkDir workDir_{cwd_.Path()};
};

TEST_F(TrackManagerTest, RebuildNamesNewTracksThroughTheSiteAndListsThem) {
    prefix_.WriteGameFile("TERAFORM/NATIONAL/mesa.ENV", "mesa terrain");
    // One new .ENV file and one scripted answer, so Rebuild(true) should make exactly one request.
    Site({OkAnswer("17,Mesa Madness")});
    bool busyDuringRequest = false;
    // The send hook records whether the hourglass was up just before the request went out.
    http_.OnAboutToSend = [&](TSockClient&) { busyDuringRequest = desktop_.Screen.Cursor == crHourGlass; };

    tracks_.Rebuild(true);

    ASSERT_EQ(site_->Requests().size(), 1u);
    EXPECT_THAT(site_->Requests()[0], HasSubstr("NM=" + EncodeBase64("Bob")));
    EXPECT_TRUE(busyDuringRequest);
    EXPECT_THAT(ListTexts(), ElementsAre("Mesa Madness"));
    EXPECT_EQ(tracks_.Counts.InstalledCount, 1);
    EXPECT_EQ(view_.InstalledCount->Caption, "1");
    EXPECT_EQ(view_.BackupCount->Caption, "0");
    EXPECT_EQ(status_.back(), "Refreshing track list finished");
    // Loading the list already put the cursor back before the panel is enabled again.
    EXPECT_THAT(switched_, ElementsAre("off busy", "on idle"));
    EXPECT_EQ(desktop_.Screen.Cursor, crDefault);
}

TEST_F(TrackManagerTest, AFailingRebuildStillEnablesThePanelAndRestoresTheCursor) {
    prefix_.WriteGameFile("TERAFORM/NATIONAL/mesa.ENV", "mesa terrain");
    // "seventeen" is no integer, so Rebuild throws. The panel is still switched on again, but with
    // the hourglass still up, unlike on success. The cursor is back to default once Rebuild has
    // left.
    Site({OkAnswer("seventeen,Mesa")});
    EXPECT_THROW(tracks_.Rebuild(true), ETrackError);
    EXPECT_THAT(switched_, ElementsAre("off busy", "on busy"));
    EXPECT_EQ(desktop_.Screen.Cursor, crDefault);
}

// A track lookup that meets a running request (a race report being posted while the loop serves a click)
// ends with a line that says why, and sends nothing.
TEST_F(TrackManagerTest, ALookupMeetingARunningRequestSaysSo) {
    // The site holds its answer back by 300. The 20 timer therefore fires while Send is still
    // waiting, and the lookup meets a running request.
    Site({ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 200 OK", {}, "posted")}, 300}});
    std::string failure;
    const auto id = loop_.StartTimer(20, [&] {
        // Once a result has been recorded, later timer ticks do nothing, so only the first attempt
        // counts.
        if (!failure.empty()) {
            return;
        }
        std::int32_t code = 5;
        char name[101] = {};
        try {
            tracks_.GetTrackInfo("mesa", 1, code, name);
            failure = "no failure";
        } catch (const ETrackError& error) {
            failure = error.what();
        }
    });
    // Send serves the loop until the reply arrives, and the timer runs the lookup from inside that
    // wait.
    ASSERT_TRUE(siteClient_.Send(site_->Url("/report") + "?NM=Qm9i"));
    loop_.StopTimer(id);
    EXPECT_EQ(failure, "Another request to the league site is running, try again when it has ended");
    // A single connection, the report's own, shows that the lookup never opened a second one.
    EXPECT_EQ(site_->Connections(), 1u);
}

TEST_F(TrackManagerTest, MovingAnInstalledTrackBacksItUpAndTheListFollows) {
    prefix_.WriteGameFile("TERAFORM/NATIONAL/mesa.ENV", "mesa terrain");
    Site({OkAnswer("17,Mesa Madness")});
    tracks_.Rebuild(true);
    view_.List->SetSelected(0, true);

    // With the one installed track selected, the move puts it into the ZVRBACK folder under a
    // lower-case ".env" name. The counters then move it from installed to backed up.
    tracks_.MoveTracks();

    EXPECT_FALSE(fs::exists(prefix_.Game("TERAFORM/NATIONAL/mesa.ENV")));
    EXPECT_TRUE(fs::exists(prefix_.Game("TERAFORM/NATIONAL/ZVRBACK/mesa.env")));
    EXPECT_EQ(tracks_.Counts.InstalledCount, 0);
    EXPECT_EQ(tracks_.Counts.BackupCount, 1);

    // The site's records page of a numbered track opens in the user's browser.
    view_.List->SetSelected(0, true);
    // The type box's "Nationals" becomes TRACKTYPE=NATIONAL, the argument 2 becomes RACETYPE, and
    // SELTRACK is the number the site gave the track.
    tracks_.OpenOnlineRecords(2);
    EXPECT_THAT(shell_.opened,
                ElementsAre(site_->Url("/track-records") + "?TRACKTYPE=NATIONAL&RACETYPE=2&SELTRACK=17"));
}

TEST_F(TrackManagerTest, PublishingListsTheActiveMembersTheSiteNames) {
    // The answer has one member per CRLF-ended line, with fields split by ":-:". The first field
    // becomes the item text and the second the member id.
    Site({OkAnswer("Ann:-:1:-:3 tracks\r\nCid:-:3:-:none\r\n")});
    tracks_.PublishTracks();
    ASSERT_EQ(view_.Members->Items.Count(), 2);
    EXPECT_EQ(view_.Members->Items[1], "Cid");
    EXPECT_EQ(view_.Members->Items.ObjectAs<TOnlineUser>(1)->MemberId, 3);
    EXPECT_THAT(status_, Contains("2 active members found"));
    EXPECT_THAT(site_->Requests()[0], ::testing::StartsWith("POST /track-list HTTP/1.0"));
    // Unlike a successful rebuild, the panel is enabled again while the hourglass is still
    // showing.
    EXPECT_THAT(switched_, ElementsAre("off busy", "on busy"));
}

} // namespace
} // namespace zvr
