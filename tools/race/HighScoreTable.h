#pragma once

#include "common/GameLayout.h"

#include <string>
#include <vector>

namespace zvr {

// A track's high-score table for one race length, as the game writes it at the end of a race: an 8-byte
// header and ten 20-byte rows (a 16-byte name, a little-endian single), fastest first. Record kind 1 is the
// hot lap table (.hs1), 2 the 5-lap race (.hs2), 3 the 10-lap race (.hs3).
constexpr std::size_t kHighScoreRows = 10;

// One row: the rider (up to 16 characters) and the time in seconds.
struct HighScoreRow {
    std::string Name;
    float Time = 0;
};

// The table of a track nobody has raced on yet: the game's computer riders.
std::vector<HighScoreRow> DefaultHighScores(int kind);

// Puts the rider's row in its place among rows sorted by time (behind equal times, as a later time does
// not push out an earlier one) and keeps the fastest ten. Returns the row's index, or -1 when the time was
// too slow for the table.
int InsertRaceTime(std::vector<HighScoreRow>& rows, const HighScoreRow& entry);

// The file's bytes; rows past the given ones are empty (all zero).
std::string HighScoreBytes(int kind, const std::vector<HighScoreRow>& rows);

// The named rows of a file's bytes, in file order; rows a short file does not reach are left out.
std::vector<HighScoreRow> ParseHighScores(const std::string& bytes);

} // namespace zvr
