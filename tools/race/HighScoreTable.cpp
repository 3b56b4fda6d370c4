#include "race/HighScoreTable.h"

#include "recorder/HighScoreFiles.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace zvr {

std::vector<TRecEntry> DefaultHighScores(int kind) {
    static constexpr const char* kRiders[kHighScoreRows] = {"Dirt Devil", "Moto Mike", "Rusty",      "Skid",
                                                            "Bones",      "Whiplash",  "Gravel Gus", "Nitro",
                                                            "Tumbleweed", "Scrambler"};
    const float laps = kind == 3 ? 10.0f : kind == 2 ? 5.0f : 1.0f;
    // A race is slower per lap than a hot lap: the standing start and the traffic.
    const float perLap = kind == 1 ? 70.0f : 73.5f;
    std::vector<TRecEntry> rows;
    for (std::size_t i = 0; i < kHighScoreRows; ++i)
        rows.push_back({kRiders[i], laps * (perLap + 4.5f * static_cast<float>(i))});
    return rows;
}

int InsertRaceTime(std::vector<TRecEntry>& rows, const TRecEntry& entry) {
    const auto at = std::upper_bound(rows.begin(), rows.end(), entry,
                                     [](const TRecEntry& a, const TRecEntry& b) { return a.Time < b.Time; });
    const auto index = static_cast<std::size_t>(at - rows.begin());
    rows.insert(at, entry);
    if (rows.size() > kHighScoreRows)
        rows.resize(kHighScoreRows);
    return index < kHighScoreRows ? static_cast<int>(index) : -1;
}

std::string HighScoreBytes(int kind, const std::vector<TRecEntry>& rows) {
    if (rows.size() > kHighScoreRows)
        throw std::invalid_argument("A high-score table has ten rows");
    std::string bytes(THighScoreFiles::HeaderSize + TRecEntry::Size * kHighScoreRows, '\0');
    // The recorder skips the header; ours is a tag, the record kind and the row count.
    bytes.replace(0, 4, "MHS2");
    bytes[4] = static_cast<char>(kind);
    bytes[6] = static_cast<char>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t offset = THighScoreFiles::HeaderSize + TRecEntry::Size * r;
        if (rows[r].Name.size() > TRecEntry::NameSize)
            throw std::invalid_argument("A rider name has at most 16 characters: " + rows[r].Name);
        bytes.replace(offset, rows[r].Name.size(), rows[r].Name);
        const auto time = std::bit_cast<std::uint32_t>(rows[r].Time);
        for (std::size_t b = 0; b < 4; ++b)
            bytes[offset + TRecEntry::NameSize + b] =
                static_cast<char>(static_cast<std::uint8_t>(time >> (8 * b)));
    }
    return bytes;
}

std::vector<TRecEntry> ParseHighScores(const std::string& bytes) {
    std::vector<TRecEntry> rows;
    for (std::size_t r = 0; r < kHighScoreRows; ++r) {
        const std::size_t offset = THighScoreFiles::HeaderSize + TRecEntry::Size * r;
        if (offset + TRecEntry::Size > bytes.size())
            break;
        TRecEntry entry = ParseRecEntry(std::string_view(bytes).substr(offset, TRecEntry::Size));
        if (!entry.Empty())
            rows.push_back(entry);
    }
    return rows;
}

} // namespace zvr
