#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zvr {

// A player profile as the game keeps it in UI\PROFILE\<Name>\<Name>.prf: the values the recorder reports
// (bike class, setup, per-type texts and the further value blocks) at the places the game stores them.
struct SampleProfile {
    std::string Name;
    std::int32_t BikeClassSingle = 250;
    std::int32_t BikeClassMulti = 250;
    // One text per type slot: STUNT (and every other type), BAJA, NATIONAL, SX, QUARRIES, ENDURO.
    std::array<std::string, 6> TypeTexts;
    // Setup selector per bike-class index (125, 250, 400/426, 500/520, 600): 3, 4 or 5 pick a value set.
    std::array<std::int32_t, 5> SetupSelectors{};
    // Three sets of eleven values per bike-class index.
    std::array<std::array<std::int32_t, 33>, 5> ValueSets{};
    std::array<std::int32_t, 11> CtValues{};
    std::array<float, 6> SsValues{};
    std::string BmcfSingle;
    std::string BmcfMulti;
};

// The file's bytes, 5,120 of them: all the fields the recorder reads end before byte 4,756.
std::string ProfileBytes(const SampleProfile& profile);

// The two profiles of the sample game: "Speedy", the demo member, and "Rookie".
SampleProfile SpeedyProfile();
SampleProfile RookieProfile();

} // namespace zvr
