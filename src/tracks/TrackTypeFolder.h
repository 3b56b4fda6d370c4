#pragma once

#include "net/StatusSeverity.h"
#include <functional>
#include <string>

namespace zvr {

// The track types the track manager handles, by the index of the cbTMType entry: 0 "Nationals" is the folder
// NATIONAL, 1 "Supercross" the folder SX.

// The type folder name of an entry index; empty when no entry (or an unknown one) is selected.
std::string TrackTypeFolderOf(int typeIndex);

// As TrackTypeFolderOf, for the operations the user starts: without a type it puts "Must select nationals or
// supercross first" on the status line and returns false with an empty name.
bool GetTrackTypeFolder(int typeIndex, std::string& name, const TShowStatus& showStatus);

} // namespace zvr
