#pragma once

#include "net/StatusSeverity.h"
#include "platform/FileSystem.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackProgress.h"
#include "tracks/TrackRec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvr {

// One lookup of a track on the league site (GetTrackInfo): sets code to -1 and name to empty text, then
// stores what the site says; false when the site did not name the track.
using TGetTrackInfo = std::function<bool(const std::string& trackFile, std::uint32_t crc, std::int32_t& code,
                                         char (&name)[101])>;

// What a rebuild works with; the main form supplies its own.
struct TTrackRebuildParts {
    const platform::FileSystem& Files;
    TGetTrackInfo GetTrackInfo;
    TOpenTrackProgress OpenProgress;
    std::function<void()> ProcessMessages;
    TShowStatus ShowStatus;
};

// Brings a track type's database in step with its folders: every stored record gets the status its files
// show now, every .ENV file of the type folder not yet known by name gets a new record (identified by its
// size and CRC-32, named by the site), and the database is rewritten once at the end. A failure (a backup
// folder that cannot be made, a file that cannot be read, a damaged site reply) ends the rebuild before the
// database is written, so it keeps its old content.
class TTrackRebuild {
  public:
    // New records per pass; files left over are taken up by the next rebuild.
    static constexpr int MaxAddedPerPass = 500;

    explicit TTrackRebuild(TTrackRebuildParts parts);

    // With askSite, known tracks still without a site number are looked up again; new tracks are always
    // looked up. The records are read into room's memory (TTrackDatabase::Load). Returns the number of
    // records added.
    int Rebuild(const TTrackPlaces& places, bool askSite, std::vector<TTrackRec> room = {});
    // The records the database holds after the last Rebuild, in file order: what reading it again gives.
    const std::vector<TTrackRec>& Records() const { return records_; }
    // The same, taken away: as room for the next rebuild.
    std::vector<TTrackRec> TakeRecords() { return std::move(records_); }

  private:
    void AskAgain(TTrackRec& rec, TTrackProgress& progress);
    TTrackRec AddTrack(const TTrackPlaces& places, const std::string& fileName, int added,
                       TTrackProgress& progress);

    TTrackRebuildParts parts_;
    std::vector<TTrackRec> records_;
};

} // namespace zvr
