/*
 * Maps a type folder name and record kind to one of the snapshot's eighteen tables.
 */
#include "recorder/RecSnapshot.h"

#include <array>

namespace zvr {

TRecTable* TRecSnapshot::Table(const std::string& type, int kind) {
    if (kind < 1 || kind > 3) {
        return nullptr;
    }
    const auto pick = [kind](TRecTable& hs1, TRecTable& hs2, TRecTable& hs3) {
        // Kind 2 picks index 1, the HS2 table; kinds outside 1 to 3 were turned away above, so the
        // index stays in range.
        return std::array{&hs1, &hs2, &hs3}[kind - 1];
    };
    if (type == "NATIONAL") {
        return pick(NationalHS1, NationalHS2, NationalHS3);
    }
    if (type == "SX") {
        return pick(SxHS1, SxHS2, SxHS3);
    }
    if (type == "BAJA") {
        return pick(BajaHS1, BajaHS2, BajaHS3);
    }
    if (type == "ENDURO") {
        return pick(EnduroHS1, EnduroHS2, EnduroHS3);
    }
    if (type == "QUARRIES") {
        return pick(QuarriesHS1, QuarriesHS2, QuarriesHS3);
    }
    if (type == "TAG") {
        return pick(TagHS1, TagHS2, TagHS3);
    }
    // Names match exactly, so STUNT or a lower-case name finds no table.
    return nullptr;
}

} // namespace zvr
