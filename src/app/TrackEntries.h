#pragma once

#include "tracks/TrackObj.h"
#include "ui/ListBox.h"

#include <optional>
#include <string>
#include <vector>

namespace zvr {

class TfrmMain;

// The TTrackObj of an entry of the track list; null for an index out of range or an entry without one.
TTrackObj* TrackAt(const TListBox& list, int index);

// The indexes of the selected entries, in list order.
std::vector<int> SelectedTracks(const TListBox& list);

// Sets Common of every entry back to 0.
void ClearCommonMarks(TListBox& list);

// One try of a site query for the track manager: the body of the site's answer, or nothing when the
// request failed (the caller reports it).
std::optional<std::string> TrackSiteRequest(TfrmMain& form, const std::string& query);

} // namespace zvr
