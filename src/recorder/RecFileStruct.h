#pragma once

#include "recorder/RecEntry.h"

#include <array>
#include <string>
#include <vector>

namespace zvr {

// What one high-score file held when the snapshot was taken.
struct TRecFileStruct {
    static constexpr std::size_t RowCount = 10;

    std::string FileName; // without folder, as listed (e.g. TRACK.hs2)
    double FileDate = 0;  // last write, OLE Automation date, local time
    std::array<TRecEntry, RowCount> Entries;
};

using TRecTable = std::vector<TRecFileStruct>;

} // namespace zvr
