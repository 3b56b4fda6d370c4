/*
 * Converts track records between the struct and their 240-byte little-endian file form, reads and
 * writes the fixed text fields, and decides record equality and plausibility. The static asserts
 * tie the struct's layout to the file's offsets, so a little-endian machine copies a whole record
 * with one memcpy. Other machines go field by field through the Put/Get helpers at those same
 * offsets. SameRecordBytes compares records as ToBytes would write them, and IsTrackRecord screens
 * bytes read from a file before they are trusted as a record.
 */
#include "tracks/TrackRec.h"

#include "platform/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace zvr {

// The struct has no padding of its own: its reserved fields stand where the file has alignment bytes.
static_assert(sizeof(TTrackRec) == TTrackRec::Size);
// Trivial copyability is what makes the whole-struct memcpy in ToBytes, FromBytes and
// SameRecordBytes well defined.
static_assert(std::is_trivially_copyable_v<TTrackRec>);
// A reordered or resized field fails the build here rather than silently shifting every later
// field in the written bytes.
static_assert(offsetof(TTrackRec, TrackCrc) == 4);
static_assert(offsetof(TTrackRec, TrackFile) == 8);
// TrackFile ends at 8 + 101 = 109, and three reserved bytes bring TrackSize to 112, a multiple of
// 4.
static_assert(offsetof(TTrackRec, Reserved1) == 109);
static_assert(offsetof(TTrackRec, TrackSize) == 112);
static_assert(offsetof(TTrackRec, TrackName) == 116);
// TrackName ends at 116 + 101 = 217, and seven bytes bring TrackDate to 224, a multiple of 8.
static_assert(offsetof(TTrackRec, Reserved2) == 217);
static_assert(offsetof(TTrackRec, TrackDate) == 224);
static_assert(offsetof(TTrackRec, TrackStatus) == 232);
static_assert(offsetof(TTrackRec, Reserved3) == 236);

namespace {

// Least significant byte first, whatever the host order: 0x0A1B2C3D is stored as 3D 2C 1B 0A.
void PutUint32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint32_t GetUint32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
    }
    return value;
}

// Used only for TrackDate's bit pattern.
void PutUint64(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t GetUint64(const std::uint8_t* at) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    }
    return value;
}

// N comes from the field's type, so the whole array is copied, including any bytes after its NUL.
template <std::size_t N> void PutBytes(std::uint8_t* at, const char (&field)[N]) {
    std::memcpy(at, field, N);
}
template <std::size_t N> void PutBytes(std::uint8_t* at, const std::uint8_t (&field)[N]) {
    std::memcpy(at, field, N);
}
template <std::size_t N> void GetBytes(const std::uint8_t* at, char (&field)[N]) {
    std::memcpy(field, at, N);
}
template <std::size_t N> void GetBytes(const std::uint8_t* at, std::uint8_t (&field)[N]) {
    std::memcpy(field, at, N);
}

// A field holding "ABC", a NUL and then other bytes gives "ABC"; a field with no NUL gives all N
// bytes.
template <std::size_t N> std::string FieldText(const char (&field)[N]) {
    const void* end = std::memchr(field, '\0', N);
    return std::string(field, end != nullptr ? static_cast<const char*>(end) : field + N);
}

template <std::size_t N> void SetFieldText(char (&field)[N], const std::string& text) {
    // Zeroing first clears leftovers of a longer earlier text, which would otherwise change the
    // written bytes and SameRecordBytes.
    std::memset(field, 0, N);
    // At most N - 1 bytes are copied so a NUL always remains: a 120-character text keeps its first
    // 100.
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

} // namespace

TTrackRec::Bytes TTrackRec::ToBytes() const {
    Bytes bytes{};
    // The struct is the file's record field for field: on a little-endian machine its bytes are the file's.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes.data(), this, Size);
        return bytes;
    }
    // Byte-order-neutral path: numbers are written byte by byte at the file's offsets, while text
    // and reserved arrays are copied as they are.
    std::uint8_t* at = bytes.data();
    // Through the unsigned cast, -1 is written as FF FF FF FF.
    PutUint32(at + offsetof(TTrackRec, TrackCode), static_cast<std::uint32_t>(TrackCode));
    PutUint32(at + offsetof(TTrackRec, TrackCrc), TrackCrc);
    PutBytes(at + offsetof(TTrackRec, TrackFile), TrackFile);
    PutBytes(at + offsetof(TTrackRec, Reserved1), Reserved1);
    PutUint32(at + offsetof(TTrackRec, TrackSize), static_cast<std::uint32_t>(TrackSize));
    PutBytes(at + offsetof(TTrackRec, TrackName), TrackName);
    PutBytes(at + offsetof(TTrackRec, Reserved2), Reserved2);
    // bit_cast keeps the double's exact bits, so any date value, NaN included, is written back
    // unchanged.
    PutUint64(at + offsetof(TTrackRec, TrackDate), std::bit_cast<std::uint64_t>(TrackDate));
    PutUint32(at + offsetof(TTrackRec, TrackStatus), static_cast<std::uint32_t>(TrackStatus));
    PutBytes(at + offsetof(TTrackRec, Reserved3), Reserved3);
    return bytes;
}

TTrackRec TTrackRec::FromBytes(const std::uint8_t* at) {
    TTrackRec rec;
    if constexpr (std::endian::native == std::endian::little) {
        // The caller must supply at least Size readable bytes.
        std::memcpy(&rec, at, Size);
        return rec;
    }
    rec.TrackCode = static_cast<std::int32_t>(GetUint32(at + offsetof(TTrackRec, TrackCode)));
    rec.TrackCrc = GetUint32(at + offsetof(TTrackRec, TrackCrc));
    GetBytes(at + offsetof(TTrackRec, TrackFile), rec.TrackFile);
    GetBytes(at + offsetof(TTrackRec, Reserved1), rec.Reserved1);
    rec.TrackSize = static_cast<std::int32_t>(GetUint32(at + offsetof(TTrackRec, TrackSize)));
    GetBytes(at + offsetof(TTrackRec, TrackName), rec.TrackName);
    GetBytes(at + offsetof(TTrackRec, Reserved2), rec.Reserved2);
    // No check on the value here; IsTrackRecord rejects dates that are not finite.
    rec.TrackDate = std::bit_cast<double>(GetUint64(at + offsetof(TTrackRec, TrackDate)));
    rec.TrackStatus = static_cast<std::int32_t>(GetUint32(at + offsetof(TTrackRec, TrackStatus)));
    GetBytes(at + offsetof(TTrackRec, Reserved3), rec.Reserved3);
    return rec;
}

std::string GetTrackFile(const TTrackRec& rec) {
    return FieldText(rec.TrackFile);
}
std::string GetTrackName(const TTrackRec& rec) {
    return FieldText(rec.TrackName);
}
void SetTrackFile(TTrackRec& rec, const std::string& text) {
    SetFieldText(rec.TrackFile, text);
}
void SetTrackName(TTrackRec& rec, const std::string& text) {
    SetFieldText(rec.TrackName, text);
}

// Both sides are upper-cased the same way before comparing, so "Track1" and "TRACK1" match.
bool SameTrackFile(const std::string& a, const std::string& b) {
    return platform::UpperCaseAscii(a) == platform::UpperCaseAscii(b);
}

bool SameRecordBytes(const TTrackRec& a, const TTrackRec& b) {
    // As ToBytes writes them, without writing them: a reload compares thousands. On a little-endian machine
    // the struct's bytes are the record's, compared a word at a time here rather than through the C
    // library's memcmp, which the Windows build's (Wine's msvcrt) runs byte by byte.
    if constexpr (std::endian::native == std::endian::little) {
        // 240 / 8 = 30 words.
        constexpr std::size_t kWords = TTrackRec::Size / sizeof(std::uint64_t);
        static_assert(kWords * sizeof(std::uint64_t) == TTrackRec::Size);
        // Copying into word arrays avoids reading the struct through a pointer of another type.
        std::uint64_t x[kWords];
        std::uint64_t y[kWords];
        std::memcpy(x, &a, TTrackRec::Size);
        std::memcpy(y, &b, TTrackRec::Size);
        // OR-ing the XORs of all 30 words leaves a nonzero result if any single bit differs, with
        // no early exit.
        std::uint64_t apart = 0;
        for (std::size_t i = 0; i < kWords; ++i) {
            apart |= x[i] ^ y[i];
        }
        return apart == 0;
    }
    // Fields are passed as array references, so sizeof x covers all 101 bytes, those after the NUL
    // included.
    auto same = [](const auto& x, const auto& y) { return std::memcmp(x, y, sizeof x) == 0; };
    // The date is compared by bits, as bytes would be: two NaNs with equal bits are the same,
    // while 0.0 and -0.0 differ.
    return a.TrackCode == b.TrackCode && a.TrackCrc == b.TrackCrc && same(a.TrackFile, b.TrackFile) &&
           same(a.Reserved1, b.Reserved1) && a.TrackSize == b.TrackSize && same(a.TrackName, b.TrackName) &&
           same(a.Reserved2, b.Reserved2) &&
           std::bit_cast<std::uint64_t>(a.TrackDate) == std::bit_cast<std::uint64_t>(b.TrackDate) &&
           a.TrackStatus == b.TrackStatus && same(a.Reserved3, b.Reserved3);
}

bool TrackRecMatches(const TTrackRec& stored, const TTrackRec& given) {
    return stored.TrackCrc == given.TrackCrc && SameTrackFile(GetTrackFile(stored), GetTrackFile(given));
}

} // namespace zvr

namespace zvr {

bool IsTrackRecord(const TTrackRec& rec) {
    // A field with no NUL in its 101 bytes cannot be read as a terminated text.
    auto ended = [](const char(&field)[101]) {
        return std::find(std::begin(field), std::end(field), '\0') != std::end(field);
    };
    const bool knownStatus = rec.TrackStatus == 0 || rec.TrackStatus == tsInstalled ||
                             rec.TrackStatus == tsBackedUp || rec.TrackStatus == tsDeleted;
    // isfinite rejects NaN and infinite dates.
    return ended(rec.TrackFile) && ended(rec.TrackName) && std::isfinite(rec.TrackDate) && knownStatus;
}

} // namespace zvr
