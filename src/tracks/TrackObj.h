#pragma once

#include "tracks/TrackRec.h"
#include "ui/Component.h"

#include <cstdint>

namespace zvr {

// One entry of the track list (lbTrackList), which owns it: a copy of the track's record and whether the
// chosen members also have the track.
class TTrackObj : public TObject {
  public:
    TTrackRec Rec{};
    std::int32_t Common = 0; // 1 marks a common track, drawn on green
};

} // namespace zvr
