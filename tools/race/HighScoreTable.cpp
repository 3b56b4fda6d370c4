/*
 * Builds, updates, encodes and decodes a track's ten-row high-score tables. DefaultHighScores
 * gives the starting table, and InsertRaceTime places a new time into rows already sorted by time.
 * HighScoreBytes and ParseHighScores convert between rows and the fixed-size file image laid out
 * by game_layout, where each time is the bit pattern of a float stored least significant byte
 * first.
 */
#include "race/HighScoreTable.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace zvr {

std::vector<HighScoreRow> DefaultHighScores(int kind) {
    static constexpr const char* kRiders[kHighScoreRows] = {"Dirt Devil", "Moto Mike", "Rusty",      "Skid",
                                                            "Bones",      "Whiplash",  "Gravel Gus", "Nitro",
                                                            "Tumbleweed", "Scrambler"};
    // Kinds other than 2 and 3 get one lap, and kinds other than 1 use the slower race pace. Kind
    // 2, row 3 gives 5 × (73.5 + 4.5 × 3) = 435 seconds. Kind 1, row 0 gives 70.
    const float laps = kind == 3 ? 10.0f : kind == 2 ? 5.0f : 1.0f;
    // A race is slower per lap than a hot lap: the standing start and the traffic.
    const float perLap = kind == 1 ? 70.0f : 73.5f;
    std::vector<HighScoreRow> rows;
    for (std::size_t i = 0; i < kHighScoreRows; ++i) {
        rows.push_back({kRiders[i], laps * (perLap + 4.5f * static_cast<float>(i))});
    }
    return rows;
}

int InsertRaceTime(std::vector<HighScoreRow>& rows, const HighScoreRow& entry) {
    // upper_bound returns the first strictly greater time, so the entry lands behind equal times.
    const auto at =
        std::upper_bound(rows.begin(), rows.end(), entry,
                         [](const HighScoreRow& a, const HighScoreRow& b) { return a.Time < b.Time; });
    const auto index = static_cast<std::size_t>(at - rows.begin());
    // The entry is inserted before trimming. With ten rows all faster, it lands at index 10, is
    // cut off, and -1 is returned.
    rows.insert(at, entry);
    if (rows.size() > kHighScoreRows) {
        rows.resize(kHighScoreRows);
    }
    return index < kHighScoreRows ? static_cast<int>(index) : -1;
}

std::string HighScoreBytes(int kind, const std::vector<HighScoreRow>& rows) {
    if (rows.size() > kHighScoreRows) {
        throw std::invalid_argument("A high-score table has ten rows");
    }
    // Every byte starts as zero, so unused rows and the padding after a name stay zero.
    std::string bytes(game_layout::HighScoreHeaderSize + game_layout::HighScoreRowSize * kHighScoreRows,
                      '\0');
    // The recorder skips the header; ours is a tag, the record kind and the row count.
    bytes.replace(0, 4, "MHS2");
    // Kind and row count are each stored as a single byte.
    bytes[4] = static_cast<char>(kind);
    bytes[6] = static_cast<char>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t offset = game_layout::HighScoreHeaderSize + game_layout::HighScoreRowSize * r;
        if (rows[r].Name.size() > game_layout::RiderNameSize) {
            throw std::invalid_argument("A rider name has at most 16 characters: " + rows[r].Name);
        }
        // A shorter name is zero-padded. A full 16-byte name has no terminator, and
        // ParseHighScores then reads all 16 bytes.
        bytes.replace(offset, rows[r].Name.size(), rows[r].Name);
        // The float's bits are written least significant byte first. For example, 70.0f is
        // 0x428C0000 and is written as 00 00 8C 42.
        const auto time = std::bit_cast<std::uint32_t>(rows[r].Time);
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[offset + game_layout::RiderNameSize + b] =
                static_cast<char>(static_cast<std::uint8_t>(time >> (8 * b)));
        }
    }
    return bytes;
}

std::vector<HighScoreRow> ParseHighScores(const std::string& bytes) {
    std::vector<HighScoreRow> rows;
    for (std::size_t r = 0; r < kHighScoreRows; ++r) {
        const std::size_t offset = game_layout::HighScoreHeaderSize + game_layout::HighScoreRowSize * r;
        // A file too short for a whole row stops the scan, and the partial row is dropped.
        if (offset + game_layout::HighScoreRowSize > bytes.size()) {
            break;
        }
        const std::string name = bytes.substr(offset, game_layout::RiderNameSize);
        std::uint32_t time = 0;
        for (std::size_t b = 0; b < 4; ++b) {
            time |= static_cast<std::uint32_t>(
                        static_cast<std::uint8_t>(bytes[offset + game_layout::RiderNameSize + b]))
                    << (8 * b);
        }
        // The name ends at its first zero byte. Rows with an empty name are skipped, so the
        // all-zero rows HighScoreBytes writes come back as nothing.
        HighScoreRow row{name.substr(0, name.find('\0')), std::bit_cast<float>(time)};
        if (!row.Name.empty()) {
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace zvr
