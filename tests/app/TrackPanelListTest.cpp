/*
 * Checks how the track list is built and handled: sort keys and status counters, unreadable
 * database records, the filter boxes and what a click on them keeps, the owner-drawn painting of
 * each status, the popup menus for one and for several tracks, right clicks with and without
 * modifiers, and the enabling of the toolbar and the tracks panel. Tests lay out records with
 * AddTrack or WriteDatabase, load them with ChooseType, and read the list back as keys, track
 * files, paint operations and menu captions.
 */
#include "TrackPanelFixture.h"

#include "net/FileChecksum.h"
#include "tracks/TrackObj.h"
#include "ui/Desktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class TrackPanelListTest : public TrackPanelTest {
  protected:
    // Four installed tracks (two named, two not), one backed up and two deleted.
    void AddMixedNationals() {
        // Installed: zulu, mystery, alpha and aardvark. aardvark's name is "N/A", which sorts as
        // unnamed, as mystery's empty name does.
        AddTrack("NATIONAL", "zulu", 5, "Zulu Hills", tsInstalled);
        AddTrack("NATIONAL", "mystery", -1, "", tsInstalled);
        AddTrack("NATIONAL", "alpha", 7, "Alpha Ridge", tsInstalled);
        AddTrack("NATIONAL", "aardvark", -1, "N/A", tsInstalled);
        AddTrack("NATIONAL", "back1", 9, "Back Canyon", tsBackedUp);
        AddTrack("NATIONAL", "gone2", -1, "", tsDeleted);
        AddTrack("NATIONAL", "gone", 11, "Gone Valley", tsDeleted);
    }

    std::vector<std::string> Counters() const {
        // In the order installed, backed up, deleted.
        return {form->lblInstCnt->Caption, form->lblBackCnt->Caption, form->lblDelCnt->Caption};
    }
};

TEST_F(TrackPanelListTest, ListsByStatusThenNameWithUnnamedTracksAfterNamedOnes) {
    AddMixedNationals();
    AddTrack("SX", "stadium", 3, "Stadium", tsInstalled);

    ChooseType(0);
    // Within a group, "zzzz" plus the file name comes after names that start with a capital
    // letter, since lower-case letters sort after capitals. "zzzzaardvark" therefore follows "Zulu
    // Hills".
    EXPECT_THAT(Keys(), ElementsAre("10-Alpha Ridge", "10-Zulu Hills", "10-zzzzaardvark", "10-zzzzmystery",
                                    "20-Back Canyon", "30-Gone Valley", "30-zzzzgone2"));
    EXPECT_THAT(Counters(), ElementsAre("4", "1", "2"));
    EXPECT_EQ(4, form->InstalledCount);

    // Another type replaces every entry; a type without a database shows nothing and counts nothing.
    ChooseType(1);
    EXPECT_THAT(ListedFiles(), ElementsAre("stadium"));
    EXPECT_THAT(Counters(), ElementsAre("1", "0", "0"));
    // SX now has no database, which must give an empty list and zero counts rather than the old
    // entries.
    fs::remove(appDir / "SX.DAT");
    ChooseType(1);
    EXPECT_TRUE(Keys().empty());
    EXPECT_THAT(Counters(), ElementsAre("0", "0", "0"));
}

// Records that cannot be read do not hide the good ones: the list shows every good record, the status line
// says how many were left out, and loading the list leaves the file as it is.
TEST_F(TrackPanelListTest, UnreadableRecordsAreLeftOutAndCounted) {
    AddMixedNationals();
    const std::string good = ReadText(appDir / "NATIONAL.DAT");
    // The file is laid out as two good records, a 240-byte block of 'x', the five other good
    // records, a 240-byte block of 'y', and a 10-byte tail. That makes three unreadable pieces,
    // and the test assumes 240-byte records.
    const std::string damaged = good.substr(0, 2 * 240) + std::string(240, 'x') + good.substr(2 * 240) +
                                std::string(240, 'y') + std::string(10, 'z');
    WriteText(appDir / "NATIONAL.DAT", damaged);

    ChooseType(0);
    EXPECT_THAT(Keys(), ElementsAre("10-Alpha Ridge", "10-Zulu Hills", "10-zzzzaardvark", "10-zzzzmystery",
                                    "20-Back Canyon", "30-Gone Valley", "30-zzzzgone2"));
    EXPECT_THAT(Counters(), ElementsAre("4", "1", "2"));
    EXPECT_THAT(NewStatusLines(),
                ::testing::Contains(Line("3 unreadable track records left out of the list")));
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(damaged, ReadText(appDir / "NATIONAL.DAT"));
}

TEST_F(TrackPanelListTest, FilterBoxesHideEntriesButNotTheirCounts) {
    AddMixedNationals();
    ChooseType(0);

    // Each box hides one status group: cbInstCnt the installed, cbDelCnt the deleted, and
    // cbBackCnt the backed-up tracks.
    form->cbInstCnt->UserClick();
    EXPECT_THAT(ListedFiles(), ElementsAre("back1", "gone", "gone2"));
    form->cbDelCnt->UserClick();
    EXPECT_THAT(ListedFiles(), ElementsAre("back1"));
    form->cbBackCnt->UserClick();
    EXPECT_TRUE(Keys().empty());
    // The counters still show every record, even with nothing listed.
    EXPECT_THAT(Counters(), ElementsAre("4", "1", "2"));

    form->cbBackCnt->UserClick();
    EXPECT_THAT(ListedFiles(), ElementsAre("back1"));
    // The boxes reload through a rebuild without lookups: the unnamed tracks are not asked about.
    EXPECT_TRUE(site.Requests().empty());
    EXPECT_EQ(Line("Refreshing track list finished"), form->StatusHistory.back());
}

// A filter box's click keeps the entries it still shows (a long list then has only the few that came or
// went drawn again), but the list is as freshly loaded: nothing selected, scrolled to the top, no track
// marked common.
TEST_F(TrackPanelListTest, FilterBoxKeepsTheEntriesStillShownAsFreshlyLoaded) {
    AddMixedNationals();
    ChooseType(0);
    TListBox& list = *form->lbTrackList;
    auto objects = [&] {
        // Maps each track file to the list's object for it, so that the entries kept across a
        // click can be told apart from those made anew by pointer.
        std::map<std::string, const TObject*> held;
        for (int i = 0; i < list.Items.Count(); ++i) {
            held[GetTrackFile(list.Items.ObjectAs<TTrackObj>(i)->Rec)] = list.Items.Objects(i);
        }
        return held;
    };
    const auto before = objects();
    // A common mark, a selection, a current entry and a scroll position are set, all of which the
    // click must reset.
    list.Items.ObjectAs<TTrackObj>(IndexOf("back1"))->Common = 1;
    list.SetSelected(IndexOf("zulu"), true);
    list.SetSelected(IndexOf("gone"), true);
    list.SetItemIndex(IndexOf("alpha"));
    list.SetTopIndex(2);

    form->cbDelCnt->UserClick();
    EXPECT_THAT(ListedFiles(), ElementsAre("alpha", "zulu", "aardvark", "mystery", "back1"));
    const auto after = objects();
    for (const char* kept : {"alpha", "zulu", "aardvark", "mystery"}) {
        EXPECT_EQ(before.at(kept), after.at(kept)) << kept;
    }
    // The one marked common is made anew, unmarked.
    EXPECT_NE(before.at("back1"), after.at("back1"));
    for (int i = 0; i < list.Items.Count(); ++i) {
        EXPECT_EQ(0, list.Items.ObjectAs<TTrackObj>(i)->Common);
        EXPECT_FALSE(list.Selected(i));
    }
    // No current entry and no scroll are left over.
    EXPECT_EQ(-1, list.ItemIndex());
    EXPECT_EQ(0, list.TopIndex());

    form->cbDelCnt->UserClick();
    EXPECT_THAT(Keys(), ElementsAre("10-Alpha Ridge", "10-Zulu Hills", "10-zzzzaardvark", "10-zzzzmystery",
                                    "20-Back Canyon", "30-Gone Valley", "30-zzzzgone2"));
    // zulu's object survives a second click too, this time with the deleted entries added back.
    EXPECT_EQ(after.at("zulu"), objects().at("zulu"));
}

// The list's order is kept from one filter box's click to the next, but a database another program changed
// in between is what the next click lists.
TEST_F(TrackPanelListTest, FilterBoxListsTheDatabaseAnotherProgramChangedSinceTheLastClick) {
    AddMixedNationals();
    ChooseType(0);
    form->cbDelCnt->UserClick();
    EXPECT_THAT(ListedFiles(), ElementsAre("alpha", "zulu", "aardvark", "mystery", "back1"));

    // The database is changed behind the form's back between two clicks: zulu and back1 get new
    // names.
    std::vector<TTrackRec> recs = ReadDatabase("NATIONAL");
    for (TTrackRec& rec : recs) {
        if (GetTrackFile(rec) == "zulu") {
            SetTrackName(rec, "Aaron Hills");
        }
        if (GetTrackFile(rec) == "back1") {
            SetTrackName(rec, "Dune Canyon");
        }
    }
    WriteDatabase("NATIONAL", recs);

    form->cbDelCnt->UserClick();
    // The new names are sorted afresh: "Aaron Hills" now comes before "Alpha Ridge".
    EXPECT_THAT(Keys(), ElementsAre("10-Aaron Hills", "10-Alpha Ridge", "10-zzzzaardvark", "10-zzzzmystery",
                                    "20-Dune Canyon", "30-Gone Valley", "30-zzzzgone2"));
    EXPECT_THAT(ListedFiles(), ElementsAre("zulu", "alpha", "aardvark", "mystery", "back1", "gone", "gone2"));
}

TEST_F(TrackPanelListTest, DrawsEachStatusInItsOwnStyleAndCommonTracksOnGreen) {
    AddTrack("NATIONAL", "alpha", 7, "Alpha Ridge", tsInstalled);
    // A name of "N/A" is drawn as the file name in brackets.
    AddTrack("NATIONAL", "mystery", -1, "N/A", tsInstalled);
    AddTrack("NATIONAL", "back1", 9, "Back Canyon", tsBackedUp);
    AddTrack("NATIONAL", "gone", 11, "Gone Valley", tsDeleted);
    ChooseType(0);
    // Marked as the common-tracks query marks them; the second one is also selected.
    form->lbTrackList->Items.ObjectAs<TTrackObj>(IndexOf("back1"))->Common = 1;
    form->lbTrackList->Items.ObjectAs<TTrackObj>(IndexOf("alpha"))->Common = 1;
    // alpha is both common and selected. It is still expected on green, so the common mark decides
    // the background over the selection.
    form->lbTrackList->SetSelected(IndexOf("alpha"), true);

    const auto painted = form->lbTrackList->PaintItems();
    ASSERT_EQ(4u, painted.size());
    struct Expected {
        std::string text;
        TFontStyles style;
        bool grey;
        bool green;
    };
    const Expected expected[] = {
        {"Alpha Ridge", 0, false, true},
        {"[mystery]", 0, false, false},
        {"Back Canyon", fsItalic, true, true},
        {"Gone Valley", fsStrikeOut, true, false},
    };
    for (std::size_t index = 0; index < 4; ++index) {
        SCOPED_TRACE(expected[index].text);
        const auto& ops = painted[index];
        ASSERT_EQ(2u, ops.size());
        EXPECT_EQ(TCanvasOp::FillRect, ops[0].Op);
        // Each entry fills its full client width, 14 pixels high. The rect is relative to the
        // entry, and the text starts at its top-left corner.
        EXPECT_EQ(TRect({0, 0, form->lbTrackList->ClientRect().Width(), 14}), ops[0].Rect);
        if (expected[index].green) {
            EXPECT_EQ(RGB(0, 255, 0), ops[0].Color);
        } else {
            // The colour goes through ColorToRGB first, so a system colour is compared as the
            // actual colour it stands for.
            EXPECT_NE(RGB(0, 255, 0), ColorToRGB(ops[0].Color));
        }
        EXPECT_EQ(TCanvasOp::TextOut, ops[1].Op);
        EXPECT_EQ(expected[index].text, ops[1].Text);
        EXPECT_EQ(0, ops[1].At.X);
        EXPECT_EQ(0, ops[1].At.Y);
        EXPECT_EQ(expected[index].style, ops[1].Font.Style);
        if (expected[index].grey) {
            EXPECT_EQ(RGB(128, 128, 128), ops[1].Font.Color);
        } else {
            EXPECT_NE(RGB(128, 128, 128), ColorToRGB(ops[1].Font.Color));
        }
    }
}

TEST_F(TrackPanelListTest, SingleTrackMenuOffersWhatTheTrackAllowsAndDescribesIt) {
    TTrackRec named{};
    SetTrackFile(named, "HillClimb");
    SetTrackName(named, "Hill Climb");
    named.TrackCode = 17;
    named.TrackSize = 1234567;
    named.TrackCrc = 0x0A1B2C3Du;
    named.TrackStatus = tsInstalled;
    TTrackRec backedUp = named;
    SetTrackFile(backedUp, "dunes");
    SetTrackName(backedUp, "");
    backedUp.TrackCode = -1;
    backedUp.TrackSize = 999;
    backedUp.TrackCrc = 0xFFFFFFFFu;
    backedUp.TrackStatus = tsBackedUp;
    TTrackRec deleted = named;
    SetTrackFile(deleted, "old");
    SetTrackName(deleted, "Old Track");
    deleted.TrackCode = 4;
    deleted.TrackStatus = tsDeleted;
    // Written without files, so the menu must be built from the record alone: size, CRC and name
    // as stored.
    WriteDatabase("NATIONAL", {named, backedUp, deleted});
    ChooseType(0);

    RightClick(IndexOf("HillClimb"));
    // The file is shown upper-cased with ".ENV", the size with thousands separators, and the CRC
    // as eight upper-case hex digits.
    EXPECT_THAT(MenuCaptions(), ElementsAre("Online Records", "Move To Backup Folder", "Delete Track",
                                            "Update Track Data", "-", "Hill Climb", "FILE: HILLCLIMB.ENV",
                                            "SIZE: 1,234,567 bytes", "CRC: 0A1B2C3D"));
    const TMenuItem& records = *MenuItem("Online Records");
    ASSERT_EQ(3, records.Count());
    EXPECT_EQ("Hot Lap Records", records.Items(0)->Caption);
    EXPECT_EQ("5 Lap Records", records.Items(1)->Caption);
    EXPECT_EQ("10 Lap Records", records.Items(2)->Caption);
    const TMenuItem& title = *MenuItem("Hill Climb");
    EXPECT_TRUE(title.Default);
    for (const char* described :
         {"Hill Climb", "FILE: HILLCLIMB.ENV", "SIZE: 1,234,567 bytes", "CRC: 0A1B2C3D"}) {
        // The descriptive lines are shown disabled. Only the actions are enabled.
        EXPECT_FALSE(MenuItem(described)->Enabled) << described;
    }
    EXPECT_TRUE(MenuItem("Delete Track")->Enabled);

    // Opened at the pointer, 5 pixels to the right, with the entry under it selected and current.
    EXPECT_EQ(form->pumTrackMgr, desktop.Popup());
    const TRect rect = form->lbTrackList->ItemRect(IndexOf("HillClimb"));
    const TPoint pointer = form->lbTrackList->ClientToScreen({rect.Left + 10, rect.Top + rect.Height() / 2});
    // The menu opens 5 pixels right of the pointer, on the same row.
    EXPECT_EQ(pointer.X + 5, desktop.PopupPos().X);
    EXPECT_EQ(pointer.Y, desktop.PopupPos().Y);
    EXPECT_EQ(1, form->lbTrackList->SelCount());
    EXPECT_EQ(IndexOf("HillClimb"), form->lbTrackList->ItemIndex());

    // A second right click starts afresh: only the new entry, and the items of its own.
    RightClick(IndexOf("dunes"));
    EXPECT_THAT(MenuCaptions(), ElementsAre("Move From Backup Folder", "Delete Track", "Update Track Data",
                                            "-", "", "FILE: DUNES.ENV", "SIZE: 999 bytes", "CRC: FFFFFFFF"));
    EXPECT_TRUE(form->lbTrackList->Selected(IndexOf("dunes")));
    EXPECT_EQ(1, form->lbTrackList->SelCount());

    RightClick(IndexOf("old"));
    EXPECT_THAT(MenuCaptions(),
                ElementsAre("Online Records", "Delete Track", "Update Track Data", "-", "Old Track",
                            "FILE: OLD.ENV", "SIZE: 1,234,567 bytes", "CRC: 0A1B2C3D"));
}

TEST_F(TrackPanelListTest, RightClicksWithShiftOrCtrlKeepTheSelection) {
    AddTrack("NATIONAL", "a", 1, "A", tsInstalled);
    AddTrack("NATIONAL", "b", 2, "B", tsInstalled);
    AddTrack("NATIONAL", "c", 3, "C", tsBackedUp);
    ChooseType(0);
    TListBox& list = *form->lbTrackList;
    list.SelectByClick(IndexOf("a"), 0);
    list.SelectByClick(IndexOf("c"), ssCtrl);

    RightClick(IndexOf("b"), ssCtrl);
    // The entry clicked with ctrl is not selected, yet it counts toward nothing in the menu. The
    // header counts a and c.
    EXPECT_THAT(MenuCaptions(),
                ElementsAre("2 selected", "-", "Move Selected", "Delete Selected", "Update Selected"));
    EXPECT_TRUE(MenuItem("2 selected")->Default);
    EXPECT_FALSE(MenuItem("2 selected")->Enabled);
    EXPECT_TRUE(list.Selected(IndexOf("a")));
    EXPECT_FALSE(list.Selected(IndexOf("b")));
    EXPECT_TRUE(list.Selected(IndexOf("c")));
    // The clicked entry becomes the current entry without becoming selected.
    EXPECT_EQ(IndexOf("b"), list.ItemIndex());

    // Shift on empty space with one entry selected: the selected entry's own menu.
    list.SelectByClick(IndexOf("c"), 0);
    // Three entries of 14 pixels end at y=42, so y=72 lies in the empty space below them.
    RightClickAt(20, 14 * 3 + 30, ssShift);
    // c is backed up with code 3, so its menu has both the records pages and the move back, with
    // size and CRC from its stored record.
    EXPECT_THAT(MenuCaptions(),
                ElementsAre("Online Records", "Move From Backup Folder", "Delete Track", "Update Track Data",
                            "-", "C", "FILE: C.ENV",
                            "SIZE: " + std::to_string(FindStored("NATIONAL", "c")->TrackSize) + " bytes",
                            "CRC: " + Hex8(FindStored("NATIONAL", "c")->TrackCrc)));
    EXPECT_EQ(1, list.SelCount());
}

TEST_F(TrackPanelListTest, RightClickOnEmptySpaceClearsTheSelectionAndOpensNothing) {
    AddTrack("NATIONAL", "a", 1, "A", tsInstalled);
    AddTrack("NATIONAL", "b", 2, "B", tsInstalled);
    ChooseType(0);
    form->lbTrackList->SelectAll();

    // Two entries end at y=28, so y=68 hits no entry.
    RightClickAt(20, 14 * 2 + 40);
    EXPECT_EQ(0, form->lbTrackList->SelCount());
    EXPECT_EQ(nullptr, desktop.Popup());

    // Other buttons do nothing at all.
    form->lbTrackList->SetSelected(0, true);
    // y=60 lies below the entries, and a left button there must not clear the selection as the
    // right button does.
    form->lbTrackList->MouseDown(mbLeft, ssLeft, 20, 60);
    EXPECT_EQ(1, form->lbTrackList->SelCount());
    EXPECT_EQ(nullptr, desktop.Popup());
}

TEST_F(TrackPanelListTest, ControlsSwitchOffWithTheToolbarAndTheTracksPanelOnlyForPanelFive) {
    auto allEnabled = [](const TWinControl& parent, bool enabled) {
        for (const TControl* control : parent.Children()) {
            if (control->Enabled != enabled) {
                return false;
            }
        }
        return true;
    };
    // Switching off the setup panel disables the toolbar's controls but leaves the tracks panel's
    // controls as they were.
    form->SetControlsEnabled(Panel::Setup, false);
    EXPECT_TRUE(allEnabled(*form->tbMain, false));
    EXPECT_TRUE(allEnabled(*form->pnlTrackMgr, true));
    // Only the tracks panel switches off the track panel's controls, the list among them.
    form->SetControlsEnabled(Panel::Tracks, false);
    EXPECT_TRUE(allEnabled(*form->pnlTrackMgr, false));
    EXPECT_FALSE(form->lbTrackList->Enabled);
    form->SetControlsEnabled(Panel::Tracks, true);
    // Switching the tracks panel back on also enables the toolbar again.
    EXPECT_TRUE(allEnabled(*form->tbMain, true));
    EXPECT_TRUE(allEnabled(*form->pnlTrackMgr, true));
}

} // namespace
} // namespace zvr::test
