#pragma once

#include <string>
#include <vector>

namespace zvr {

// The track type folder a found high-score file lies in: NATIONAL, SX,
// ENDURO, TAG, BAJA or QUARRIES.
struct TTrackType {
    std::string TypeName;
};

// One high-score file found after a race.
struct TFoundRecFile {
    std::string FullPath;
    TTrackType Type;
};

using TFoundRecFiles = std::vector<TFoundRecFile>;

} // namespace zvr
