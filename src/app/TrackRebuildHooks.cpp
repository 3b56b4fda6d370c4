/*
 * Rebuilds the database of the chosen track type from its folders, then reloads the list from that
 * database. The Rebuild button also asks the site about tracks, while the other callers do not.
 * The site lookup is built per track with the member's current name and password.
 */
#include "app/MainForm.h"

#include "app/TrackEntries.h"
#include "app/TrackWaitDialog.h"
#include "tracks/TrackInfoLookup.h"
#include "tracks/TrackRebuild.h"
#include "tracks/TrackTypeFolder.h"
#include "ui/Desktop.h"

// The "Rebuild" button and the rebuild every track action ends with.
namespace zvr {

void TfrmMain::Button2Click(TObject*) {
    RebuildTrackList(true);
}

void TfrmMain::RebuildTrackList(bool askSite) {
    const std::string type = TrackTypeFolderOf(cbTMType->ItemIndex());
    if (type.empty())
        return;
    // Held until the function returns, so the busy state covers both the rebuild and the reload.
    const TBusyScope busy = TracksBusy();

    TTrackRebuild rebuild(TTrackRebuildParts{
        Files,
        [this](const std::string& trackFile, std::uint32_t crc, std::int32_t& code, char(&name)[101]) {
            return GetTrackInfo(trackFile, crc, code, name);
        },
        [this] { return std::make_unique<TTrackWaitDialog>(GetDesktop()); },
        [this] { GetDesktop().Loop().ProcessMessages(); },
        [this](const std::string& message) { ShowStatus(message); },
    });
    rebuild.Rebuild(TrackPlaces(type), askSite);
    // The reload is what makes the list show the rebuilt database.
    cbTMTypeChange(cbTMType);

    ShowStatus("Refreshing track list finished");
}

bool TfrmMain::GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code,
                            char (&name)[101]) {
    // Built per call, so each lookup uses the profile and password as they are now.
    const TTrackInfoLookup lookup(
        Site.TrackInfoPage, cbProfiles->Text(), edMemPass->Text,
        [this](const std::string& query) { return TrackSiteRequest(*this, query); },
        [this](const std::string& message) { ShowStatus(message); });
    return lookup.GetTrackInfo(trackFile, crc, code, name);
}

} // namespace zvr
