#pragma once

#include <string>

namespace zvr {

// The parts of a high-score file's name the report uses: for TRACK.hs2 the
// stem TRACK and the kind text "2" (everything after ".hs").
struct TRecFileName {
    std::string Stem;
    std::string KindText;
};

// Splits a name (with or without folder) at its first ".".
TRecFileName SplitRecFileName(const std::string& path);

} // namespace zvr
