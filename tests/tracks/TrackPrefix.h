#pragma once

#include "support/GamePrefix.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRec.h"

#include <string>
#include <vector>

namespace zvr::test {

// The test prefix with the track folders TERAFORM\NATIONAL and TERAFORM\SX, and the places of a track type
// in it (the track databases live in the program folder).
class TrackPrefix : public GamePrefix {
  public:
    TrackPrefix() { MakeTrackFolders(); }
    TTrackPlaces Places(const std::string& type = "NATIONAL") const { return {AppDir(), GameDir(), type}; }
};

// A record as the scan would make it for a file name, with the given fields.
TTrackRec MakeTrack(const std::string& trackFile, std::uint32_t crc, std::int32_t code = -1,
                    const std::string& name = "", double date = 0, std::int32_t status = tsInstalled);

// The bytes of a database file holding these records.
std::string DatabaseBytes(const std::vector<TTrackRec>& recs);

} // namespace zvr::test
