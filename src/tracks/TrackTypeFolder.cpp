#include "tracks/TrackTypeFolder.h"

namespace zvr {

std::string TrackTypeFolderOf(int typeIndex) {
    switch (typeIndex) {
    case 0:
        return "NATIONAL";
    case 1:
        return "SX";
    default:
        return {};
    }
}

bool GetTrackTypeFolder(int typeIndex, std::string& name,
                        const std::function<void(const std::string&)>& showStatus) {
    name = TrackTypeFolderOf(typeIndex);
    if (!name.empty())
        return true;
    showStatus("Must select nationals or supercross first");
    return false;
}

} // namespace zvr
