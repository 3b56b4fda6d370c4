/*
 * Connects the track manager to the form and forwards the Tracks panel's events to it.
 * TrackManagerParts packs the form's file, shell and site services with callbacks. Those callbacks
 * read the folders, site pages and the member's name and password at the moment they are called,
 * so later edits on the form are seen. AttachTrackPanel hands over the panel's controls, and each
 * handler below passes its event straight on to Tracks.
 */
#include "app/MainForm.h"

#include "ui/Desktop.h"

// The form's track manager and the window parts it uses.
namespace zvr {

// Every callback captures this, so the parts must not be used once the form is gone.
TTrackManagerParts TfrmMain::TrackManagerParts() {
    return TTrackManagerParts{
        .Files = Files,
        .Shell = Shell,
        .Site = SiteClient,
        .Screen = GetDesktop(),
        .AppDir = [this] { return AppDir; },
        .GameDir = [this] { return GameDir; },
        .Pages =
            [this] {
                // A fresh set of page addresses is built on each call, from the form's Site
                // settings as they are then.
                return TTrackSitePages{
                    .TrackInfo = Site.TrackInfoPage,
                    .TrackList = Site.TrackListPage,
                    .CommonTracks = Site.CommonTracksPage,
                    .TrackRecords = Site.TrackRecordsPage,
                };
            },
        .Member = [this] { return TTrackMember{.Name = cbProfiles->Text(), .Password = edMemPass->Text}; },
        .ShowStatus = [this](const std::string& message,
                             TSeverity severity) { ShowStatus(message, severity); },
        .SetControlsEnabled = [this](bool enabled) { SetControlsEnabled(Panel::Tracks, enabled); },
    };
}

void TfrmMain::AttachTrackPanel() {
    Tracks.Attach(TTrackPanelView{
        .Type = cbTMType,
        .ShowInstalled = cbInstCnt,
        .ShowBackedUp = cbBackCnt,
        .ShowDeleted = cbDelCnt,
        .InstalledCount = lblInstCnt,
        .BackupCount = lblBackCnt,
        .DeletedCount = lblDelCnt,
        .List = lbTrackList,
        .Members = cblOnlineMem,
    });
}

void TfrmMain::cbTMTypeChange(TObject*) {
    Tracks.LoadList();
}
// The filter boxes reload the list through a rebuild, so what they show is also up to date with the folders.
void TfrmMain::cbInstCntClick(TObject*) {
    // The filter boxes pass false to Rebuild, while the Rebuild button below passes true.
    Tracks.Rebuild(false);
}
void TfrmMain::cbBackCntClick(TObject*) {
    Tracks.Rebuild(false);
}
void TfrmMain::cbDelCntClick(TObject*) {
    Tracks.Rebuild(false);
}
void TfrmMain::Button2Click(TObject*) {
    Tracks.Rebuild(true);
}
void TfrmMain::Button4Click(TObject*) {
    Tracks.PublishTracks();
}
void TfrmMain::Button3Click(TObject*) {
    Tracks.FindCommonTracks();
}
void TfrmMain::OpenOnlineRecords(int raceType) {
    Tracks.OpenOnlineRecords(raceType);
}
void TfrmMain::MoveTracks() {
    Tracks.MoveTracks();
}
void TfrmMain::DeleteTracks() {
    Tracks.DeleteTracks();
}
void TfrmMain::UpdateTrackData() {
    Tracks.UpdateTrackData();
}

} // namespace zvr
