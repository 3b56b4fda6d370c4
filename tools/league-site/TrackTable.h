#pragma once

#include "league-site/SqliteDb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// A track the league has numbered.
struct LeagueTrack {
    std::int32_t Code = 0;
    std::string Type; // NATIONAL or SX (or another type folder name)
    std::string File; // the .ENV file's stem, as the track is usually named on disk
    std::string Crc;  // CRC-32 of the .ENV file, 8 upper-case hexadecimal digits
    std::string Name; // display name, UTF-8
};

// The league's tracks. A track is recognised by the checksum of its file, whatever the member named it;
// two tracks of one checksum are told apart by the file name.
class TrackTable {
  public:
    explicit TrackTable(SqliteDb& db);

    // Checks what the recorder relies on in a track-info answer: a positive number, a type folder name, a
    // checksum of 8 hexadecimal digits and a display name of 1 to 80 ANSI characters without line breaks
    // (so "number,name" stays one line under 100 characters). Throws std::invalid_argument for those, and
    // for a number already taken.
    void Add(const LeagueTrack& track);

    // The track a recorder's file is: same checksum, preferring the same file name (ASCII case ignored).
    // FFFFFFFF, the checksum of a missing or empty file, matches nothing.
    std::optional<LeagueTrack> Lookup(const std::string& file, const std::string& crc);
    std::optional<LeagueTrack> ByCode(std::int32_t code);
    std::vector<LeagueTrack> All();

  private:
    SqliteDb& db_;
};

} // namespace zvr
