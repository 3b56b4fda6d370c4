#pragma once

#include "recorder/RecFileStruct.h"

#include <string>

namespace zvr {

// The high-score files that survived the last deletion pass, one table per
// track type and record kind (1 hot lap, 2 five laps, 3 ten laps).
struct TRecSnapshot {
    TRecTable NationalHS1, NationalHS2, NationalHS3;
    TRecTable SxHS1, SxHS2, SxHS3;
    TRecTable TagHS1, TagHS2, TagHS3;
    TRecTable EnduroHS1, EnduroHS2, EnduroHS3;
    TRecTable QuarriesHS1, QuarriesHS2, QuarriesHS3;
    TRecTable BajaHS1, BajaHS2, BajaHS3;

    // The table of a type folder name (exactly as the folder constants are
    // written, upper case) and kind; nullptr when they name none.
    TRecTable* Table(const std::string& type, int kind);
};

} // namespace zvr
