/*
 * Helpers that read and reset the track objects attached to a list box's entries.
 */
#include "tracks/TrackEntries.h"

namespace zvr {

TTrackObj* TrackAt(const TListBox& list, int index) {
    if (index < 0 || index >= list.Items.Count()) {
        return nullptr;
    }
    // The bounds check comes first, so any index from a caller is accepted.
    return list.Items.ObjectAs<TTrackObj>(index);
}

std::vector<int> SelectedTracks(const TListBox& list) {
    std::vector<int> selected;
    for (int index = 0; index < list.Items.Count(); ++index) {
        if (list.Selected(index)) {
            selected.push_back(index);
        }
    }
    return selected;
}

void ClearCommonMarks(TListBox& list) {
    for (int index = 0; index < list.Items.Count(); ++index) {
        // Entries without a track object are passed over.
        if (TTrackObj* track = TrackAt(list, index)) {
            track->Common = 0;
        }
    }
    // Repaints the list so the cleared marks disappear at once.
    list.Repaint();
}

} // namespace zvr
