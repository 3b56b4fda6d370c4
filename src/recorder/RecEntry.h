#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zvr {

// One row of a high-score table: who set the time and the time itself, as the
// game stores it (20 bytes: a 16-byte name, then a little-endian IEEE single).
// An entry with an empty Name stands for "no entry".
struct TRecEntry {
    static constexpr std::size_t Size = 20;
    static constexpr std::size_t NameSize = 16;

    std::string Name; // up to the first NUL, all 16 bytes when there is none
    float Time = 0;

    bool Empty() const { return Name.empty(); }
};

// Reads one stored row. `bytes` must hold TRecEntry::Size bytes.
TRecEntry ParseRecEntry(std::string_view bytes);

} // namespace zvr
