/*
 * Maps the track-type entry index to its folder name and reports a missing choice on the status
 * line.
 */
#include "tracks/TrackTypeFolder.h"

#include "tracks/TrackMessages.h"

namespace zvr {

std::string TrackTypeFolderOf(int typeIndex) {
    switch (typeIndex) {
    case 0:
        return "NATIONAL";
    case 1:
        return "SX";
    default:
        // Any other index gives an empty name, which GetTrackTypeFolder reports as no type chosen.
        return {};
    }
}

bool GetTrackTypeFolder(int typeIndex, std::string& name, const TShowStatus& showStatus) {
    name = TrackTypeFolderOf(typeIndex);
    if (!name.empty()) {
        return true;
    }
    showStatus(texts::tracks::kChooseTrackType.Reveal(), TSeverity::Warning);
    return false;
}

} // namespace zvr
