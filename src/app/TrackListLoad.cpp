/*
 * Fills the track list from the track database of the type chosen in cbTMType, and lets the form
 * change single records of that database. The chosen type gives a folder, which TrackPlaces joins
 * with the program and game folders. The database file is opened anew for each read or change.
 * Loading reads every record, filters the records by the three boxes and adds one list entry per
 * listed track.
 */
#include "app/MainForm.h"

#include "tracks/TrackDatabase.h"
#include "tracks/TrackList.h"
#include "tracks/TrackObj.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackTypeFolder.h"
#include "ui/Desktop.h"

#include <memory>

// Loading the track list of the chosen type, and the track database as the form's operations see it.
namespace zvr {

bool TfrmMain::GetTrackTypeFolder(std::string& name) {
    return zvr::GetTrackTypeFolder(cbTMType->ItemIndex(), name,
                                   [this](const std::string& m) { ShowStatus(m); });
}

TTrackPlaces TfrmMain::TrackPlaces(const std::string& typeFolder) const {
    return TTrackPlaces(AppDir, GameDir, typeFolder);
}

bool TfrmMain::UpdateTrackRecord(const TTrackRec& rec) {
    std::string type;
    // Without a type folder, nothing is written and false comes back.
    if (!GetTrackTypeFolder(type))
        return false;
    return TTrackDatabase(Files, TrackPlaces(type).DatabaseFile()).UpdateTrackRecord(rec);
}

bool TfrmMain::RemoveTrackRecord(const TTrackRec& rec) {
    std::string type;
    if (!GetTrackTypeFolder(type))
        return false;
    return TTrackDatabase(Files, TrackPlaces(type).DatabaseFile()).RemoveTrackRecord(rec);
}

void TfrmMain::cbTMTypeChange(TObject*) {
    const std::string type = TrackTypeFolderOf(cbTMType->ItemIndex());
    // No folder for the chosen index: the list, counts and captions stay as they were.
    if (type.empty())
        return;
    GetDesktop().Screen.Cursor = crHourGlass;
    lbTrackList->Items.Clear();
    InstalledCount = BackupCount = DeletedCount = 0;

    const TTrackFilter filter{cbInstCnt->Checked(), cbBackCnt->Checked(), cbDelCnt->Checked()};
    const TTrackListing listing =
        ListTracks(TTrackDatabase(Files, TrackPlaces(type).DatabaseFile()).Read(), filter);
    InstalledCount = listing.Counts.InstalledCount;
    BackupCount = listing.Counts.BackupCount;
    DeletedCount = listing.Counts.DeletedCount;
    for (const TTrackListEntry& entry : listing.Entries) {
        // Each entry gets a new TTrackObj owned by the list, with only Rec copied from the
        // listing. Marks such as Common from an earlier search therefore do not survive a reload.
        auto track = std::make_unique<TTrackObj>();
        track->Rec = entry.Rec;
        // The key is the entry's string, which Sort orders by; what is shown is drawn from Rec.
        lbTrackList->Items.AddObject(entry.Key, std::move(track));
    }

    lblInstCnt->Caption = std::to_string(InstalledCount);
    lblBackCnt->Caption = std::to_string(BackupCount);
    lblDelCnt->Caption = std::to_string(DeletedCount);
    GetDesktop().Screen.Cursor = crDefault;
}

// The filter boxes reload the list through a rebuild, so what they show is also up to date with the folders.
void TfrmMain::cbInstCntClick(TObject*) {
    RebuildTrackList(false);
}

void TfrmMain::cbBackCntClick(TObject*) {
    RebuildTrackList(false);
}

void TfrmMain::cbDelCntClick(TObject*) {
    RebuildTrackList(false);
}

} // namespace zvr
