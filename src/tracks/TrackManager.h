#pragma once

#include "net/SiteClient.h"
#include "net/StatusSeverity.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "tracks/TrackList.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRec.h"
#include "ui/BusyScope.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Desktop.h"
#include "ui/Label.h"
#include "ui/ListBox.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// The Tracks panel's controls the track manager reads and fills.
struct TTrackPanelView {
    TComboBox* Type = nullptr; // 0 "Nationals", 1 "Supercross"
    TCheckBox* ShowInstalled = nullptr;
    TCheckBox* ShowBackedUp = nullptr;
    TCheckBox* ShowDeleted = nullptr;
    TLabel* InstalledCount = nullptr;
    TLabel* BackupCount = nullptr;
    TLabel* DeletedCount = nullptr;
    TListBox* List = nullptr;         // one TTrackObj per entry
    TCheckListBox* Members = nullptr; // one TOnlineUser per entry
};

// The site's pages the track manager uses.
struct TTrackSitePages {
    std::string TrackInfo;
    std::string TrackList;
    std::string CommonTracks;
    std::string TrackRecords;
};

// The member logged on in the Setup panel.
struct TTrackMember {
    std::string Name;
    std::string Password;
};

// What the track manager works with; the main window supplies its own.
struct TTrackManagerParts {
    const platform::FileSystem& Files;
    platform::Shell& Shell; // opens a track's online records in the user's browser
    TSiteClient& Site;
    // The screen's cursor, the yes/no/cancel question of a deletion, the waiting dialog of a long operation
    // and the loop it serves meanwhile.
    Desktop& Screen;
    // The program's folder (the databases) and the game's (the track folders); read at every use, as both
    // are known only once the window has started.
    std::function<std::string()> AppDir;
    std::function<std::string()> GameDir;
    std::function<TTrackSitePages()> Pages;
    std::function<TTrackMember()> Member;
    TShowStatus ShowStatus;
    // The toolbar and the Tracks panel's controls, disabled while an operation runs.
    std::function<void(bool enabled)> SetControlsEnabled;
};

// The track manager: the list of a track type's database, the rebuild that brings the database in step
// with the folders, the actions on the selected tracks (online records, move, delete, update), and sharing
// with other members (publishing the national tracks, finding common tracks).
class TTrackManager {
  public:
    explicit TTrackManager(TTrackManagerParts parts);

    // The panel's controls; the manager touches none before this.
    void Attach(TTrackPanelView view);

    // The database's counts per status as last loaded, whatever the filter boxes show.
    TTrackCounts Counts;

    // cbTMTypeChange: the list of the chosen type, filtered by the boxes, and the counts.
    void LoadList();
    // RebuildTrackList: the database in step with the folders (TTrackRebuild), then the list again.
    void Rebuild(bool askSite);
    // GetTrackTypeFolder: the type folder of the chosen type; without one the status says so and false.
    bool TypeFolder(std::string& name);
    TTrackPlaces Places(const std::string& typeFolder) const;
    // GetTrackInfo (tracks/TrackInfoLookup.h) as the member logged on.
    bool GetTrackInfo(const std::string& trackFile, std::uint32_t crc, std::int32_t& code, char (&name)[101]);
    bool UpdateTrackRecord(const TTrackRec& rec);
    bool RemoveTrackRecord(const TTrackRec& rec);

    // The popup menu's actions on the selected entries; each ends with a rebuild.
    void OpenOnlineRecords(int raceType);
    void MoveTracks();
    void DeleteTracks();
    void UpdateTrackData();

    // "Publish" (Button4Click): the installed national tracks to the site, the active members back.
    void PublishTracks();
    // "Common tracks" (Button3Click): marks the tracks the chosen members also have.
    void FindCommonTracks();

    // The toolbar and the panel disabled and the hourglass on, until the scope ends.
    TBusyScope Busy();

  private:
    // LoadList with the records the database holds given, when a rebuild has just written them.
    void LoadList(const std::vector<TTrackRec>* stored);
    // One try of a site query: the body of the answer, or nothing when the request failed.
    std::optional<std::string> SiteRequest(const std::string& query);

    TTrackManagerParts parts_;
    TTrackPanelView view_;
    // The order of the list last loaded, for a reload of the same records (a filter box's click).
    TTrackOrder order_;
    // The memory the last rebuild read the records into, for the next one to read them into again.
    std::vector<TTrackRec> recordsRoom_;
};

} // namespace zvr
