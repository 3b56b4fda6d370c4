#pragma once

#include "platform/FileSystem.h"
#include "platform/FolderIndex.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvr {

// The status of a stored record as the track folders show it now: tsInstalled when the installed file has
// the recorded last-write time, else tsBackedUp when there is no installed file and the backed-up one has
// it, else tsDeleted. A file of the track's name with another date (a replaced track) counts as deleted;
// the record is not refreshed from it. A recorded time exactly one hour from the file's is the file's
// date under the other daylight-saving offset (a database written in the other half of the year by a
// build that took the day's offset for every date) and counts as the same date.
std::int32_t TrackStatusOf(const platform::FileSystem& files, const TTrackPlaces& places,
                           const TTrackRec& rec);

// The same rule for every record of a pass, answered from one listing of the type folder and one of its
// backup folder taken when the object is made, so a status costs no folder reads. Keep it only while the
// folders do not change.
class TTrackStatusRule {
  public:
    TTrackStatusRule(const platform::FileSystem& files, const TTrackPlaces& places);

    std::int32_t StatusOf(const TTrackRec& rec) const;
    // The same for a record whose track file's name (GetTrackFile) is at hand already.
    std::int32_t StatusOf(const TTrackRec& rec, const std::string& trackFile) const;
    // The type folder's files matching pattern, as FileSystem::ListFiles lists them, from the same listing.
    std::vector<std::string> InstalledFiles(const std::string& pattern) const;

  private:
    const platform::FileSystem& files_;
    TTrackPlaces places_;
    platform::FolderIndex installed_;
    platform::FolderIndex backedUp_;
};

} // namespace zvr
