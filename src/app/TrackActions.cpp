#include "app/MainForm.h"

#include "app/TrackEntries.h"
#include "app/TrackWaitDialog.h"
#include "platform/Shell.h"
#include "tracks/TrackPlaces.h"
#include "ui/Desktop.h"
#include "ui/MessageBox.h"

#include <cstring>

// The actions of the track list's popup menu, each on the selected entries.
namespace zvr {

namespace {

// Moves of a track file overwrite what is at the target, as the game's own folders hold one file per name.
bool MoveTrackFile(const platform::FileSystem& files, const std::string& source, const std::string& target) {
    if (files.FileExists(target)) {
        files.SetArchiveOnly(target);
        files.DeleteFile(target);
    }
    files.SetArchiveOnly(source);
    return files.MoveFile(source, target);
}

// What a lookup of "Update Track Data" leaves in the entry. The site answering with a number and name
// replaces them; a lookup that fails (site out of reach, log-on refused, the site no longer knowing the
// track) keeps a number and name the track already had, so a passing failure cannot wipe what an earlier
// lookup found. A track still without a number takes what the lookup left, "N/A" included.
void StoreLookup(TTrackRec& rec, bool named, std::int32_t code, const char (&name)[101]) {
    if (!named && rec.TrackCode != -1)
        return;
    rec.TrackCode = code;
    std::memcpy(rec.TrackName, name, sizeof rec.TrackName);
}

} // namespace

void TfrmMain::OpenOnlineRecords(int raceType) {
    std::string type;
    if (!GetTrackTypeFolder(type))
        return;
    for (int index : SelectedTracks(*lbTrackList)) {
        const TTrackRec& rec = TrackAt(*lbTrackList, index)->Rec;
        // The site has no records page for a track it has not numbered.
        if (rec.TrackCode == -1)
            continue;
        Shell.Open(Site.TrackRecordsPage + "?TRACKTYPE=" + type + "&RACETYPE=" + std::to_string(raceType) +
                   "&SELTRACK=" + std::to_string(rec.TrackCode));
    }
}

void TfrmMain::MoveTracks() {
    std::string type;
    if (!GetTrackTypeFolder(type))
        return;
    const TTrackPlaces places = TrackPlaces(type);
    for (int index : SelectedTracks(*lbTrackList)) {
        const TTrackRec& rec = TrackAt(*lbTrackList, index)->Rec;
        const std::string installed = places.InstalledTrackFile(GetTrackFile(rec));
        const std::string backedUp = places.BackedUpTrackFile(GetTrackFile(rec));
        bool moved = true;
        if (rec.TrackStatus == tsInstalled)
            moved = MoveTrackFile(Files, installed, backedUp);
        else if (rec.TrackStatus == tsBackedUp)
            moved = MoveTrackFile(Files, backedUp, installed);
        if (!moved)
            ShowStatus("Unable to move track");
    }
    RebuildTrackList(false);
}

void TfrmMain::DeleteTracks() {
    std::string type;
    if (!GetTrackTypeFolder(type))
        return;
    if (lbTrackList->SelCount() == 0)
        return;
    const int answer =
        GetDesktop().MessageBox("Would you like to keep the deleted track records in the database?",
                                "Delete tracks", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer != IDYES && answer != IDNO)
        return;

    const TTrackPlaces places = TrackPlaces(type);
    const std::vector<int> selected = SelectedTracks(*lbTrackList);
    for (int index : selected) {
        const TTrackRec& rec = TrackAt(*lbTrackList, index)->Rec;
        const std::string file = rec.TrackStatus == tsBackedUp ? places.BackedUpTrackFile(GetTrackFile(rec))
                                                               : places.InstalledTrackFile(GetTrackFile(rec));
        if (Files.FileExists(file)) {
            Files.SetArchiveOnly(file);
            Files.DeleteFile(file);
        }
    }
    if (answer == IDNO)
        for (int index : selected)
            RemoveTrackRecord(TrackAt(*lbTrackList, index)->Rec);
    RebuildTrackList(false);
}

void TfrmMain::UpdateTrackData() {
    if (lbTrackList->SelCount() == 0)
        return;
    const TBusyScope busy = TracksBusy();
    {
        TTrackWaitDialog dialog(GetDesktop());
        // Entries are looked up afresh after every pass of the loop: nothing here holds on to one across it.
        for (int index = 0; index < lbTrackList->Items.Count(); ++index) {
            const TTrackRec& shown = TrackAt(*lbTrackList, index)->Rec;
            dialog.SetTitle(GetTrackName(shown) + " [" + GetTrackFile(shown) + "]");
            GetDesktop().Loop().ProcessMessages();
            TTrackObj* track = TrackAt(*lbTrackList, index);
            if (track == nullptr || !lbTrackList->Selected(index))
                continue;
            dialog.SetDetail("Retrieving track info ...");
            std::int32_t code = -1;
            char name[101] = {};
            const bool named = GetTrackInfo(GetTrackFile(track->Rec), track->Rec.TrackCrc, code, name);
            if ((track = TrackAt(*lbTrackList, index)) != nullptr)
                StoreLookup(track->Rec, named, code, name);
        }
    }
    for (int index : SelectedTracks(*lbTrackList))
        if (!UpdateTrackRecord(TrackAt(*lbTrackList, index)->Rec))
            ShowStatus("Unable to update the track database");
    RebuildTrackList(false);
}

} // namespace zvr
