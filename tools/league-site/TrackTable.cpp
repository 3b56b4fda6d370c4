/*
 * Validates and stores numbered league tracks in the SQLite tracks table, and reads them back as
 * LeagueTrack values. Add checks every field, asks ByCode whether the number is taken, and only
 * then inserts. Lookup, ByCode and All share one SELECT column list, so RowTrack can read columns
 * 0 to 4 by position. Each call prepares a fresh statement on the shared SqliteDb.
 */
#include "league-site/TrackTable.h"

#include "platform/Charset.h"

#include <stdexcept>

namespace zvr {

namespace {

// The trailing space lets each query append its WHERE or ORDER BY clause directly. RowTrack
// depends on this column order.
constexpr const char* kColumns = "SELECT code, type, file, crc, name FROM tracks ";

// The code is narrowed to 32 bits. Add only ever stores positive int32 codes, so values read back
// fit.
LeagueTrack RowTrack(const SqliteStatement& row) {
    return {static_cast<std::int32_t>(row.Int(0)), row.Text(1), row.Text(2), row.Text(3), row.Text(4)};
}

// Only digits and upper-case A to F pass, so "1a2b3c4d" is rejected. The add-track command
// upper-cases its checksum before Add sees it.
bool IsHex8(const std::string& text) {
    if (text.size() != 8) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

TrackTable::TrackTable(SqliteDb& db) : db_(db) {}

void TrackTable::Add(const LeagueTrack& track) {
    if (track.Code <= 0) {
        throw std::invalid_argument("A track number is positive");
    }
    if (track.Type.empty() || track.File.empty()) {
        throw std::invalid_argument("A track needs a type and a file name");
    }
    if (!IsHex8(track.Crc)) {
        throw std::invalid_argument("A track checksum is 8 upper-case hexadecimal digits: " + track.Crc);
    }
    // The ANSI form is used only for checking; the stored name stays the UTF-8 original. The 80
    // limit counts ANSI bytes, and a name that has no exact ANSI form is rejected.
    const auto ansi = platform::Utf8ToAnsiExact(track.Name);
    if (!ansi || ansi->empty() || ansi->size() > 80 || ansi->find_first_of("\r\n") != std::string::npos) {
        throw std::invalid_argument("A track name has 1 to 80 characters on one line: " + track.Name);
    }
    // A duplicate number is found by a separate query before the insert.
    if (ByCode(track.Code)) {
        throw std::invalid_argument("Track number " + std::to_string(track.Code) + " is taken");
    }
    db_.Prepare("INSERT INTO tracks (code, type, file, crc, name) VALUES (?, ?, ?, ?, ?)")
        .Bind(1, std::int64_t{track.Code})
        .Bind(2, track.Type)
        .Bind(3, track.File)
        .Bind(4, track.Crc)
        .Bind(5, track.Name)
        .Run();
}

std::optional<LeagueTrack> TrackTable::Lookup(const std::string& file, const std::string& crc) {
    if (crc == "FFFFFFFF") {
        return std::nullopt;
    }
    // The comparison yields 1 for a matching stem and 0 otherwise, so DESC puts a name match
    // first, and ties go to the lowest code. Suppose codes 3 "Dunes" and 7 "Hill" share a
    // checksum. Then file "hill" picks 7, and file "Other" picks 3.
    auto row = db_.Prepare(std::string(kColumns) +
                           "WHERE crc = ? ORDER BY (file = ? COLLATE NOCASE) DESC, code LIMIT 1");
    if (!row.Bind(1, crc).Bind(2, file).Step()) {
        return std::nullopt;
    }
    return RowTrack(row);
}

std::optional<LeagueTrack> TrackTable::ByCode(std::int32_t code) {
    auto row = db_.Prepare(std::string(kColumns) + "WHERE code = ?");
    if (!row.Bind(1, std::int64_t{code}).Step()) {
        return std::nullopt;
    }
    return RowTrack(row);
}

std::vector<LeagueTrack> TrackTable::All() {
    std::vector<LeagueTrack> tracks;
    auto row = db_.Prepare(std::string(kColumns) + "ORDER BY type, name");
    while (row.Step()) {
        tracks.push_back(RowTrack(row));
    }
    return tracks;
}

} // namespace zvr
