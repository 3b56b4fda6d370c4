#pragma once

#include "tracks/TrackObj.h"
#include "ui/ListBox.h"

#include <string>
#include <vector>

namespace zvr {

// The TTrackObj of an entry of the track list; null for an index out of range or an entry without one.
TTrackObj* TrackAt(const TListBox& list, int index);

// The indexes of the selected entries, in list order.
std::vector<int> SelectedTracks(const TListBox& list);

// Sets Common of every entry back to 0.
void ClearCommonMarks(TListBox& list);

} // namespace zvr
