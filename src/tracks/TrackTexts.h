#pragma once

#include "platform/Locale.h"
#include "tracks/TrackRec.h"

#include <string>

namespace zvr {

// The texts the track list shows for one track.

// The entry's drawn text: the site's name, or the file name in square brackets while the site has not named
// the track.
std::string TrackDisplayText(const TTrackRec& rec);

// The disabled items of the track's popup menu: "FILE: NAME.ENV", "SIZE: 1,234,567 bytes", "CRC: 0A1B2C3D".
std::string TrackFileText(const TTrackRec& rec);
std::string TrackSizeText(const TTrackRec& rec, const platform::LocaleInfo& locale);
std::string TrackCrcText(const TTrackRec& rec);

} // namespace zvr
