/*
 * Exercises the track panel's actions through the main form: rebuilding the list with site
 * lookups, opening online records pages, and moving, deleting and updating tracks. Each test lays
 * out tracks with the fixture, loads the list with ChooseType, selects entries and right-clicks to
 * build the popup menu, then clicks a button or menu item. Results are read back from the disk,
 * the type's database, the list's sort keys, the status history and the requests the fake site
 * received. TakeMidwayLook and AnswerNextBox only post work to the event loop, so each must be
 * called before the click whose message loop is to run it.
 */
#include "TrackPanelFixture.h"

#include "net/FileChecksum.h"
#include "platform/FileError.h"
#include "support/TempDir.h"
#include "tracks/RecWaitForm.h"
#include "tracks/TrackObj.h"
#include "ui/Desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// One such line per track is expected whenever the site is closed, because each lookup fails on
// its own.
constexpr const char* kProblemPosting = "Unable to retrieve track info from server - problem posting!";

// What the window showed while an operation ran, taken from inside its first pass of the message loop.
struct Midway {
    // Stays false if the operation never pumped messages, which is why the tests assert it before
    // trusting the other fields.
    bool taken = false;
    bool dialogShown = false;
    std::string title;
    std::string detail;
    // The defaults are the idle values, so a look that never ran cannot pass the checks for
    // disabled controls or the hourglass cursor.
    bool rebuildEnabled = true;
    bool toolbarEnabled = true;
    TCursor cursor = crDefault;
};

class TrackPanelActionsTest : public TrackPanelTest {
  protected:
    // The closure runs on the first pass of the message loop that the triggered operation drives.
    // Called after the click, it would see only the idle window. Without a visible "frmRecWait"
    // form, the title and detail stay empty and dialogShown stays false.
    void TakeMidwayLook() {
        loop.Post([this] {
            midway.taken = true;
            if (auto* dialog = dynamic_cast<TfrmRecWait*>(desktop.FindForm("frmRecWait"))) {
                midway.dialogShown = dialog->Visible;
                midway.title = dialog->lblMainTitle->Caption;
                midway.detail = dialog->lblTryCnt->Caption;
            }
            midway.rebuildEnabled = form->Button2->Enabled;
            midway.toolbarEnabled = form->sbRecords->Enabled;
            midway.cursor = desktop.Screen.Cursor;
        });
    }

    // Checked after the operation has returned: the waiting form must be gone and every control it
    // disabled must be enabled again. This holds for failed lookups too.
    void ExpectIdleAgain() {
        EXPECT_EQ(nullptr, desktop.FindForm("frmRecWait"));
        EXPECT_TRUE(form->Button2->Enabled);
        EXPECT_TRUE(form->lbTrackList->Enabled);
        EXPECT_TRUE(form->sbRecords->Enabled);
        EXPECT_EQ(crDefault, desktop.Screen.Cursor);
    }

    // Whether the newest status line with this message is marked as a failure in the history.
    bool MarkedAsFailure(const std::string& message) const {
        // Counts down with `i-- > 0` so the unsigned index never wraps below zero. The same index
        // is passed to IsErrorLine, so the history and the status box are taken to be in step line
        // for line.
        for (std::size_t i = form->StatusHistory.size(); i-- > 0;) {
            if (form->StatusHistory[i] == Line(message)) {
                return form->edStatus->IsErrorLine(i);
            }
        }
        // Records a non-fatal failure and answers false, so the calling EXPECT_TRUE also fails.
        ADD_FAILURE() << "no status line " << message;
        return false;
    }

    // Counts only whole-line matches among the lines added since start-up, so lines left over from
    // setup are never counted.
    int CountLines(const std::string& message) const {
        const std::vector<std::string> lines = NewStatusLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), Line(message)));
    }

    // Clears the selection first, then ctrl-clicks each file so that the entries add up. IndexOf
    // reports a failure for a file that is not listed.
    void SelectTracks(const std::vector<std::string>& files) {
        form->lbTrackList->ClearSelection();
        for (const std::string& file : files) {
            form->lbTrackList->SelectByClick(IndexOf(file), ssCtrl);
        }
    }

    Midway midway;
};

TEST_F(TrackPanelActionsTest, RebuildNamesNewTracksAndUnnamedOnesThroughTheSiteBehindTheWaitingDialog) {
    // "old" already has a record without a number; Hill.ENV and Unknown.ENV have files but no
    // records, so the rebuild adds them as new tracks.
    const TTrackRec old = AddTrack("NATIONAL", "old", -1, "", tsInstalled);
    WriteTrackFile("NATIONAL", "Hill.ENV", "a hill climb");
    WriteTrackFile("NATIONAL", "Unknown.ENV", "nobody knows");
    // A reply of "17,Hill Climb" is stored as code 17 and name "Hill Climb". Unknown is never set,
    // so the site answers "N/A" for it.
    site.SetTrackInfo("Hill", "17,Hill Climb");
    site.SetTrackInfo("old", "23,Old Track");
    ChooseType(0);

    TakeMidwayLook();
    form->Button2->UserClick();

    ASSERT_TRUE(midway.taken);
    EXPECT_TRUE(midway.dialogShown);
    // The first pass of the loop shows the first new track with its running count, 1.
    EXPECT_EQ("Adding track Hill (1) ...", midway.title);
    EXPECT_EQ("Retrieving Track Code", midway.detail);
    EXPECT_FALSE(midway.rebuildEnabled);
    EXPECT_FALSE(midway.toolbarEnabled);
    EXPECT_EQ(crHourGlass, midway.cursor);
    ExpectIdleAgain();

    // The path is spelled as the form's file layer sees the game folder, so the CRC is computed
    // through the same Files object the form used.
    const std::string hill = "C:\\Games\\MCM2\\TERAFORM\\NATIONAL\\Hill.ENV";
    const auto hillRec = FindStored("NATIONAL", "Hill");
    ASSERT_TRUE(hillRec);
    EXPECT_EQ(17, hillRec->TrackCode);
    EXPECT_EQ("Hill Climb", GetTrackName(*hillRec));
    // "a hill climb" is 12 characters long.
    EXPECT_EQ(12, hillRec->TrackSize);
    EXPECT_EQ(FileCrc32(form->Files, hill, [](const std::string&, TSeverity) {}), hillRec->TrackCrc);
    EXPECT_EQ(23, FindStored("NATIONAL", "old")->TrackCode);
    // An "N/A" reply leaves the code at -1 but stores "N/A" as the name, and the entry's key still
    // sorts as unnamed.
    EXPECT_EQ(-1, FindStored("NATIONAL", "Unknown")->TrackCode);
    EXPECT_EQ("N/A", GetTrackName(*FindStored("NATIONAL", "Unknown")));

    const auto asked = site.Requests("track-info");
    // Three lookups are expected: Hill, old, and Unknown. Only the first two are checked field by
    // field.
    ASSERT_EQ(3u, asked.size());
    EXPECT_EQ("Bob", asked[0].Values.at("NM"));
    EXPECT_EQ("secret", asked[0].Values.at("PW"));
    EXPECT_EQ("Hill", asked[0].Values.at("TRACKFILE"));
    // The CRC is sent as eight hex digits of the record's own value.
    EXPECT_EQ(Hex8(hillRec->TrackCrc), asked[0].Values.at("TRACKCRC"));
    EXPECT_EQ("old", asked[1].Values.at("TRACKFILE"));
    EXPECT_EQ(Hex8(old.TrackCrc), asked[1].Values.at("TRACKCRC"));

    // The keys are the status group ("10" for installed), a dash, and the name. A track without a
    // usable name gets "zzzz" plus its file name, so it sorts after the named ones.
    EXPECT_THAT(Keys(), ElementsAre("10-Hill Climb", "10-Old Track", "10-zzzzUnknown"));
    EXPECT_EQ(1, CountLines("Rebuilding track list started"));
    // A rebuild ends on the "refreshing finished" line, not on a line of its own.
    EXPECT_EQ(Line("Refreshing track list finished"), form->StatusHistory.back());
}

TEST_F(TrackPanelActionsTest, RebuildWithTheSiteOutOfReachKeepsNewTracksUnnamed) {
    WriteTrackFile("NATIONAL", "a.ENV", "track a");
    WriteTrackFile("NATIONAL", "b.ENV", "track b");
    // With the site closed, every lookup fails to post. The expected outcome is records with an
    // empty name, unlike an "N/A" reply.
    site.Close();
    ChooseType(0);

    form->Button2->UserClick();

    EXPECT_EQ(2, CountLines(kProblemPosting));
    ASSERT_EQ(2u, ReadDatabase("NATIONAL").size());
    for (const TTrackRec& rec : ReadDatabase("NATIONAL")) {
        EXPECT_EQ(-1, rec.TrackCode);
        EXPECT_EQ("", GetTrackName(rec));
        EXPECT_EQ(tsInstalled, rec.TrackStatus);
    }
    EXPECT_THAT(Keys(), ElementsAre("10-zzzza", "10-zzzzb"));
    ExpectIdleAgain();
}

TEST_F(TrackPanelActionsTest, OnlineRecordsOpensTheTracksRecordsPageForTheRaceType) {
    AddTrack("NATIONAL", "hill", 17, "Hill Climb", tsInstalled);
    AddTrack("SX", "arena", 3, "Arena", tsBackedUp);
    ChooseType(0);
    RightClick(IndexOf("hill"));
    // The three sub-items are the hot-lap, 5-lap and 10-lap pages. RACETYPE is the item's index
    // plus one, so Items(1) gives RACETYPE=2.
    MenuItem("Online Records")->Items(1)->Click();
    ChooseType(1);
    RightClick(IndexOf("arena"));
    MenuItem("Online Records")->Items(0)->Click();
    MenuItem("Online Records")->Items(2)->Click();

    // Pages are opened in click order. TRACKTYPE is the type folder and SELTRACK is the track
    // code, so "arena" on SX with code 3 gives SELTRACK=3.
    EXPECT_THAT(shell.opened,
                ElementsAre(site.Base() + "track-records?TRACKTYPE=NATIONAL&RACETYPE=2&SELTRACK=17",
                            site.Base() + "track-records?TRACKTYPE=SX&RACETYPE=1&SELTRACK=3",
                            site.Base() + "track-records?TRACKTYPE=SX&RACETYPE=3&SELTRACK=3"));
}

TEST_F(TrackPanelActionsTest, MoveSelectedSwapsInstalledAndBackedUpTracks) {
    AddTrack("NATIONAL", "inst", 1, "Installed", tsInstalled);
    AddTrack("NATIONAL", "bak", 2, "Backed Up", tsBackedUp);
    AddTrack("NATIONAL", "vanished", 3, "Vanished", tsInstalled);
    AddTrack("NATIONAL", "stays", 4, "Stays", tsInstalled);
    ChooseType(0);
    // Gone since the list was loaded: its move fails, the others are still moved.
    fs::remove(TypeFolder("NATIONAL") / "vanished.ENV");

    // "stays" is left out of the selection. The ctrl right-click on "bak" keeps all three selected
    // and opens the menu for several tracks.
    SelectTracks({"inst", "bak", "vanished"});
    RightClick(IndexOf("bak"), ssCtrl);
    MenuItem("Move Selected")->Click();

    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "inst.ENV"));
    // The moved files land with a lower-case ".env" extension in both directions, so the checks
    // spell them that way.
    EXPECT_TRUE(fs::exists(TypeFolder("NATIONAL") / "ZVRBACK" / "inst.env"));
    EXPECT_TRUE(fs::exists(TypeFolder("NATIONAL") / "bak.env"));
    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "ZVRBACK" / "bak.ENV"));
    EXPECT_EQ(tsBackedUp, FindStored("NATIONAL", "inst")->TrackStatus);
    EXPECT_EQ(tsInstalled, FindStored("NATIONAL", "bak")->TrackStatus);
    // A selected track whose file is gone is stored as deleted. The key list below then places it
    // under group 30.
    EXPECT_EQ(tsDeleted, FindStored("NATIONAL", "vanished")->TrackStatus);
    EXPECT_EQ(tsInstalled, FindStored("NATIONAL", "stays")->TrackStatus);
    // The line names the track and why its move failed, and is marked as a failure.
#ifdef _WIN32
    // ERROR_FILE_NOT_FOUND, as MoveFileExW gives it.
    const std::string gone = platform::ReasonText(std::error_code(2, std::system_category()));
#else
    // The reason text expected for a missing file is built from the same error code the platform
    // gives, so it matches however ReasonText words it.
    const std::string gone = platform::ReasonText(std::make_error_code(std::errc::no_such_file_or_directory));
#endif
    EXPECT_EQ(1, CountLines("Unable to move track vanished: " + gone));
    EXPECT_TRUE(MarkedAsFailure("Unable to move track vanished: " + gone));
    // "bak" now sorts with the installed tracks and "inst" with the backed-up ones, because the
    // key follows the new status.
    EXPECT_THAT(Keys(), ElementsAre("10-Backed Up", "10-Stays", "20-Installed", "30-Vanished"));
    // Moving files never contacts the site.
    EXPECT_TRUE(site.Requests().empty());
}

// A folder without write bits takes no track and gives none up: the move and the delete fail, each line
// naming the track and the reason, marked as a failure, and the files stay where they were.
TEST_F(TrackPanelActionsTest, MovesAndDeletesRefusedByAReadOnlyFolderSayWhy) {
    // Skipped where a folder's permission bits do not stop writes, since both halves rely on the
    // refusal.
    if (!ReadOnlyFoldersHold()) {
        GTEST_SKIP() << "folders here cannot be made read-only";
    }
    AddTrack("NATIONAL", "Hill_Climb", 1, "Hill Climb", tsInstalled);
    AddTrack("NATIONAL", "bak", 2, "Backed Up", tsBackedUp);
    ChooseType(0);
    const fs::path backups = TypeFolder("NATIONAL") / "ZVRBACK";
    // With read and execute left, the folder can still be listed and entered, but entries can be
    // neither created nor removed. This blocks a move into it and a delete from it.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    fs::permissions(backups, readOnly);
    SelectTracks({"Hill_Climb"});
    RightClick(IndexOf("Hill_Climb"));
    MenuItem("Move To Backup Folder")->Click();
    // Write access is restored straight after each click, so the later steps and the cleanup of
    // the temporary folders are not refused too.
    fs::permissions(backups, fs::perms::owner_all);
    EXPECT_EQ(1, CountLines("Unable to move track Hill_Climb: permission denied"));
    EXPECT_TRUE(MarkedAsFailure("Unable to move track Hill_Climb: permission denied"));
    EXPECT_TRUE(fs::exists(TypeFolder("NATIONAL") / "Hill_Climb.ENV"));
    EXPECT_EQ(tsInstalled, FindStored("NATIONAL", "Hill_Climb")->TrackStatus);

    fs::permissions(backups, readOnly);
    SelectTracks({"bak"});
    RightClick(IndexOf("bak"));
    // The single delete first asks for confirmation, so the "yes" answer is queued before the
    // click.
    AnswerNextBox(IDYES);
    MenuItem("Delete Track")->Click();
    fs::permissions(backups, fs::perms::owner_all);
    EXPECT_EQ(1, CountLines("Unable to delete track bak: permission denied"));
    EXPECT_TRUE(MarkedAsFailure("Unable to delete track bak: permission denied"));
    EXPECT_TRUE(fs::exists(backups / "bak.ENV"));
    EXPECT_EQ(tsBackedUp, FindStored("NATIONAL", "bak")->TrackStatus);
}

// Shared setup for the three answers of the delete-selected question. The fixture checks the
// question's text, caption and buttons, so each test checks only the outcome.
class TrackPanelDeleteTest : public TrackPanelActionsTest {
  protected:
    // Deletes the installed track "inst" and the backed-up "bak" with this answer; "other" stays.
    void DeleteTwoWith(int answer) {
        AddTrack("NATIONAL", "inst", 1, "Installed", tsInstalled);
        AddTrack("NATIONAL", "bak", 2, "Backed Up", tsBackedUp);
        AddTrack("NATIONAL", "other", 3, "Other", tsInstalled);
        ChooseType(0);
        // A byte snapshot of the database, taken after the list is loaded, lets the cancel test
        // prove that nothing at all was written.
        databaseBefore = ReadText(appDir / "NATIONAL.DAT");
        SelectTracks({"inst", "bak"});
        // The shift right-click keeps both selected entries, so the menu offers "Delete Selected".
        RightClick(IndexOf("inst"), ssShift);
        AnswerNextBox(answer);
        MenuItem("Delete Selected")->Click();

        EXPECT_EQ("Would you like to keep the deleted track records in the database?", answeredBox.Text);
        EXPECT_EQ("Delete tracks", answeredBox.Caption);
        EXPECT_EQ(MB_YESNOCANCEL | MB_ICONQUESTION, answeredBox.Flags);
    }

    bool FilesThere() const {
        return fs::exists(TypeFolder("NATIONAL") / "inst.ENV") &&
               fs::exists(TypeFolder("NATIONAL") / "ZVRBACK" / "bak.ENV");
    }

    std::string databaseBefore;
};

TEST_F(TrackPanelDeleteTest, YesDeletesTheFilesAndKeepsTheRecordsStruckOut) {
    DeleteTwoWith(IDYES);
    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "inst.ENV"));
    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "ZVRBACK" / "bak.ENV"));
    EXPECT_EQ(3u, ReadDatabase("NATIONAL").size());
    EXPECT_EQ(tsDeleted, FindStored("NATIONAL", "inst")->TrackStatus);
    EXPECT_EQ(tsDeleted, FindStored("NATIONAL", "bak")->TrackStatus);
    // Struck-out records sort into group 30. Their keys still use their names.
    EXPECT_THAT(Keys(), ElementsAre("10-Other", "30-Backed Up", "30-Installed"));
    const auto painted = form->lbTrackList->PaintItems();
    // Entries 1 and 2 are the two deleted tracks in list order. back() is the last paint
    // operation, the text.
    EXPECT_EQ(fsStrikeOut, painted[1].back().Font.Style);
    EXPECT_EQ(fsStrikeOut, painted[2].back().Font.Style);
}

TEST_F(TrackPanelDeleteTest, NoDeletesTheFilesAndTheirRecords) {
    DeleteTwoWith(IDNO);
    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "inst.ENV"));
    EXPECT_FALSE(fs::exists(TypeFolder("NATIONAL") / "ZVRBACK" / "bak.ENV"));
    ASSERT_EQ(1u, ReadDatabase("NATIONAL").size());
    EXPECT_EQ("other", GetTrackFile(ReadDatabase("NATIONAL")[0]));
    EXPECT_THAT(Keys(), ElementsAre("10-Other"));
}

TEST_F(TrackPanelDeleteTest, CancelChangesNothing) {
    DeleteTwoWith(IDCANCEL);
    EXPECT_TRUE(FilesThere());
    EXPECT_EQ(databaseBefore, ReadText(appDir / "NATIONAL.DAT"));
    EXPECT_THAT(Keys(), ElementsAre("10-Installed", "10-Other", "20-Backed Up"));
    // Cancel also leaves both entries selected.
    EXPECT_EQ(2, form->lbTrackList->SelCount());
}

class TrackPanelUpdateTest : public TrackPanelActionsTest {
  protected:
    // "named" has number 5 from an earlier lookup, "unnamed" none yet; both are updated.
    void UpdateBoth() {
        AddTrack("NATIONAL", "named", 5, "Old Name", tsInstalled);
        AddTrack("NATIONAL", "unnamed", -1, "", tsInstalled);
        // "untouched" is not selected and must not be asked about, which the request counts check.
        AddTrack("NATIONAL", "untouched", -1, "", tsInstalled);
        ChooseType(0);
        SelectTracks({"named", "unnamed"});
        RightClick(IndexOf("named"), ssCtrl);
        // Posted after the menu is built but before the click, so the look runs inside the
        // update's own loop.
        TakeMidwayLook();
        MenuItem("Update Selected")->Click();
    }
};

TEST_F(TrackPanelUpdateTest, StoresWhatTheSiteAnswered) {
    site.SetTrackInfo("named", "32,New Name");
    site.SetTrackInfo("unnamed", "31,Now Named");
    UpdateBoth();

    EXPECT_TRUE(midway.dialogShown);
    // The dialog shows the first track's stored name with its file in brackets.
    EXPECT_EQ("Old Name [named]", midway.title);
    EXPECT_FALSE(midway.rebuildEnabled);
    ExpectIdleAgain();
    EXPECT_EQ(32, FindStored("NATIONAL", "named")->TrackCode);
    EXPECT_EQ("New Name", GetTrackName(*FindStored("NATIONAL", "named")));
    EXPECT_EQ(31, FindStored("NATIONAL", "unnamed")->TrackCode);
    EXPECT_EQ("Now Named", GetTrackName(*FindStored("NATIONAL", "unnamed")));
    EXPECT_EQ(-1, FindStored("NATIONAL", "untouched")->TrackCode);
    EXPECT_EQ(2u, site.Requests("track-info").size());
    // "untouched" keeps no name and sorts as "zzzz" plus its file.
    EXPECT_THAT(Keys(), ElementsAre("10-New Name", "10-Now Named", "10-zzzzuntouched"));
}

// "N/A" is the site's own word that a track has no number: a number known before goes.
TEST_F(TrackPanelUpdateTest, NotKnownClearsAKnownNumber) {
    // No SetTrackInfo here, so the site's table answers "N/A" for both tracks.
    UpdateBoth(); // the site knows neither track any more: "N/A"

    EXPECT_EQ(-1, FindStored("NATIONAL", "named")->TrackCode);
    EXPECT_EQ("N/A", GetTrackName(*FindStored("NATIONAL", "named")));
    EXPECT_EQ(-1, FindStored("NATIONAL", "unnamed")->TrackCode);
    EXPECT_EQ("N/A", GetTrackName(*FindStored("NATIONAL", "unnamed")));
    ExpectIdleAgain();
}

// A failed lookup (here a refused log-on) must not cost a track the number and name an earlier lookup found.
TEST_F(TrackPanelUpdateTest, AFailedLookupKeepsWhatWasKnown) {
    // A reply that is not a number and a name is taken as a failed lookup and not stored.
    site.SetTrackInfo("named", "Invalid logon");
    site.SetTrackInfo("unnamed", "Invalid logon");
    UpdateBoth();

    EXPECT_EQ(5, FindStored("NATIONAL", "named")->TrackCode);
    EXPECT_EQ("Old Name", GetTrackName(*FindStored("NATIONAL", "named")));
    EXPECT_EQ(-1, FindStored("NATIONAL", "unnamed")->TrackCode);
    // One failure line per selected track.
    EXPECT_EQ(2, CountLines("Unable to retrieve track detail - verify logon credentials!"));
    ExpectIdleAgain();
}

TEST_F(TrackPanelUpdateTest, TheSiteOutOfReachKeepsWhatWasKnown) {
    site.Close();
    UpdateBoth();

    EXPECT_EQ(2, CountLines(kProblemPosting));
    EXPECT_EQ(5, FindStored("NATIONAL", "named")->TrackCode);
    EXPECT_EQ("Old Name", GetTrackName(*FindStored("NATIONAL", "named")));
    EXPECT_EQ(-1, FindStored("NATIONAL", "unnamed")->TrackCode);
    // The list is built again from the kept records, so "named" still sorts under its old name.
    EXPECT_THAT(Keys(), ElementsAre("10-Old Name", "10-zzzzunnamed", "10-zzzzuntouched"));
    ExpectIdleAgain();
}

TEST_F(TrackPanelUpdateTest, ARecordGoneFromTheDatabaseIsReported) {
    site.SetTrackInfo("named", "32,New Name");
    site.SetTrackInfo("unnamed", "31,Now Named");
    AddTrack("NATIONAL", "named", 5, "Old Name", tsInstalled);
    ChooseType(0);
    // The database is emptied after the list was loaded, so the entry's record can no longer be
    // found when the update writes it back.
    WriteDatabase("NATIONAL", {});
    SelectTracks({"named"});
    RightClick(IndexOf("named"));
    MenuItem("Update Track Data")->Click();

    EXPECT_EQ(1, CountLines("Unable to update the track database"));
    // The rebuild that follows finds the file again, as a new track.
    EXPECT_EQ(32, FindStored("NATIONAL", "named")->TrackCode);
    ExpectIdleAgain();
}

} // namespace
} // namespace zvr::test
