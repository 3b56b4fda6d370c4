/*
 * Draws each track entry by its status and common mark, and builds the right-click menu anew on
 * every right click. A single selected track gets its own actions and details. Several selected
 * tracks get actions that apply to the whole selection. Each action goes back through the form's
 * MoveTracks, DeleteTracks, UpdateTrackData or OpenOnlineRecords.
 */
#include "app/MainForm.h"

#include "tracks/TrackEntries.h"
#include "tracks/TrackTexts.h"

// How the track list draws its entries and the popup menu a right click on it opens.
namespace zvr {

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);
constexpr TColor kCommonGreen = RGB(0, 255, 0);

// The item is returned so that the caller can also make it the Default entry.
TMenuItem* AddDisabled(TMenuItem& menu, const std::string& caption) {
    TMenuItem* item = menu.Add(caption);
    item->Enabled = false;
    return item;
}

} // namespace

void TfrmMain::lbTrackListDrawItem(TControl*, int Index, TRect Rect, TOwnerDrawState) {
    const TTrackObj* track = TrackAt(*lbTrackList, Index);
    // An entry without a TTrackObj is not drawn at all.
    if (track == nullptr) {
        return;
    }
    TCanvas& canvas = lbTrackList->Canvas;
    switch (track->Rec.TrackStatus) {
    // Installed tracks keep whatever font the canvas already has.
    case tsInstalled:
        break;
    case tsDeleted:
        canvas.Font.Style = fsStrikeOut;
        canvas.Font.Color = kGrey;
        break;
    default: // backed up, and anything the database should not hold
        canvas.Font.Style = fsItalic;
        canvas.Font.Color = kGrey;
        break;
    }
    // Only the value 1 counts as common; any other value leaves the brush as it is.
    if (track->Common == 1) {
        canvas.Brush.Color = kCommonGreen;
    }
    canvas.FillRect(Rect);
    canvas.TextOut(Rect.Left, Rect.Top, TrackDisplayText(track->Rec));
}

void TfrmMain::lbTrackListMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbRight) {
        return;
    }
    // With Shift or Ctrl held, the existing selection is kept and not replaced by the entry under
    // the pointer.
    const bool extending = (Shift & (ssShift | ssCtrl)) != 0;
    if (!extending) {
        lbTrackList->ClearSelection();
    }
    // Passing true makes a click below the last entry give -1 rather than the nearest index.
    const int under = lbTrackList->ItemAtPos({X, Y}, true);
    if (under >= 0 && !extending) {
        lbTrackList->SetSelected(under, true);
    }

    const std::vector<int> selected = SelectedTracks(*lbTrackList);
    // A plain right click on empty space clears the selection and so opens no menu.
    if (selected.empty()) {
        return;
    }
    if (under >= 0) {
        lbTrackList->SetItemIndex(under);
    }

    // The menu is emptied first, so items from the previous popup never carry over.
    pumTrackMgr->Items.Clear();
    if (selected.size() == 1) {
        // A Shift or Ctrl click on empty space has no entry under the pointer: the one selected entry speaks
        // for itself then.
        FillSingleTrackMenu(*TrackAt(*lbTrackList, under >= 0 ? under : selected.front()));
    } else {
        FillSeveralTracksMenu(static_cast<int>(selected.size()));
    }
    const TPoint screen = lbTrackList->ClientToScreen({X, Y});
    // The menu opens 5 pixels to the right of the pointer.
    pumTrackMgr->Popup(screen.X + 5, screen.Y);
}

void TfrmMain::FillSingleTrackMenu(const TTrackObj& track) {
    TMenuItem& menu = pumTrackMgr->Items;
    const TTrackRec& rec = track.Rec;
    // A TrackCode of -1 marks a track the site has not numbered, so it has no online records to
    // open.
    if (rec.TrackCode != -1) {
        TMenuItem* records = menu.Add("Online Records");
        // The race types 1, 2 and 3 stand for hot lap, 5 lap and 10 lap records.
        records->Add("Hot Lap Records")->OnClick = [this](TObject*) { OpenOnlineRecords(1); };
        records->Add("5 Lap Records")->OnClick = [this](TObject*) { OpenOnlineRecords(2); };
        records->Add("10 Lap Records")->OnClick = [this](TObject*) { OpenOnlineRecords(3); };
    }
    // A deleted track offers no move at all; installed and backed-up tracks each offer the move in
    // their own direction.
    if (rec.TrackStatus == tsInstalled) {
        menu.Add("Move To Backup Folder")->OnClick = [this](TObject*) { MoveTracks(); };
    }
    if (rec.TrackStatus == tsBackedUp) {
        menu.Add("Move From Backup Folder")->OnClick = [this](TObject*) { MoveTracks(); };
    }
    menu.Add("Delete Track")->OnClick = [this](TObject*) { DeleteTracks(); };
    menu.Add("Update Track Data")->OnClick = [this](TObject*) { UpdateTrackData(); };
    menu.Add("-");
    // The track's name heads the details as the bold default item; like the details, it cannot be
    // clicked.
    AddDisabled(menu, GetTrackName(rec))->Default = true;
    AddDisabled(menu, TrackFileText(rec));
    AddDisabled(menu, TrackSizeText(rec, Locale));
    AddDisabled(menu, TrackCrcText(rec));
}

void TfrmMain::FillSeveralTracksMenu(int selectedCount) {
    TMenuItem& menu = pumTrackMgr->Items;
    AddDisabled(menu, std::to_string(selectedCount) + " selected")->Default = true;
    menu.Add("-");
    menu.Add("Move Selected")->OnClick = [this](TObject*) { MoveTracks(); };
    menu.Add("Delete Selected")->OnClick = [this](TObject*) { DeleteTracks(); };
    menu.Add("Update Selected")->OnClick = [this](TObject*) { UpdateTrackData(); };
}

} // namespace zvr
