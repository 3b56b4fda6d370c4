#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zvr {

// Values of TTrackRec::TrackStatus, recomputed from the track folders by every rebuild.
constexpr std::int32_t tsInstalled = 10; // the installed file is there with the recorded date
constexpr std::int32_t tsBackedUp = 20;  // only the file in ZVRBACK is there, with the recorded date
constexpr std::int32_t tsDeleted = 30;   // neither, or a file of that name with another date

// One record of a track database file (NATIONAL.DAT, SX.DAT). The struct mirrors the 240-byte record of the
// file field by field, reserved bytes included, so that a record read from a file is written back unchanged.
// Text fields hold ANSI bytes and are NUL-terminated within their 101 bytes. A value-initialised record is
// all zero bytes, as a new record must be before its fields are set.
struct TTrackRec {
    static constexpr std::size_t Size = 240;
    static constexpr std::size_t TextCapacity = 100; // characters a text field holds before its NUL
    using Bytes = std::array<std::uint8_t, Size>;

    std::int32_t TrackCode = 0; // the league site's number; -1 while the site has not named the track
    std::uint32_t TrackCrc = 0;
    char TrackFile[101] = {}; // the .ENV file's name without its extension
    std::uint8_t Reserved1[3] = {};
    std::int32_t TrackSize = 0;
    char TrackName[101] = {}; // as the site gave it; empty or "N/A" while unknown
    std::uint8_t Reserved2[7] = {};
    double TrackDate = 0; // last-write time of the .ENV file as an OLE Automation date
    std::int32_t TrackStatus = 0;
    std::uint8_t Reserved3[4] = {};

    // The record in its file form (little-endian) and back.
    Bytes ToBytes() const;
    static TTrackRec FromBytes(const std::uint8_t* bytes);
};

// Text fields as strings: reading stops at the first NUL (or after 101 bytes of a damaged record); writing
// keeps at most TextCapacity bytes and zero-fills the rest of the field.
std::string GetTrackFile(const TTrackRec& rec);
std::string GetTrackName(const TTrackRec& rec);
void SetTrackFile(TTrackRec& rec, const std::string& text);
void SetTrackName(TTrackRec& rec, const std::string& text);

// Whether 240 bytes read from a database file can be a track record at all: both text fields end within
// their 101 bytes, the date is a number and the status one the program writes (or zero, a record never
// rebuilt). Anything else means the file holds something other than track records.
bool IsTrackRecord(const TTrackRec& rec);

// The match rule of the database operations: equal TrackCrc and TrackFile texts equal after ASCII
// upper-casing.
bool TrackRecMatches(const TTrackRec& stored, const TTrackRec& given);

// Whether the two records would be written as the same 240 bytes.
bool SameRecordBytes(const TTrackRec& a, const TTrackRec& b);

// The same name after ASCII upper-casing, the rule by which the scan finds a file's record.
bool SameTrackFile(const std::string& a, const std::string& b);

} // namespace zvr
