#include "tracks/TrackRec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace zvr {
namespace {

TEST(TrackRec, FieldsSitAtTheirFileOffsetsLittleEndian) {
    TTrackRec rec{};
    rec.TrackCode = -1;
    rec.TrackCrc = 0xA1B2C3D4;
    SetTrackFile(rec, "hill");
    rec.TrackSize = 0x01020304;
    SetTrackName(rec, "Hill Climb");
    rec.TrackDate = 36526.5; // 2000-01-01 12:00
    rec.TrackStatus = tsBackedUp;
    rec.Reserved1[2] = 0x11;
    rec.Reserved2[6] = 0x22;
    rec.Reserved3[0] = 0x33;

    const TTrackRec::Bytes bytes = rec.ToBytes();
    const std::uint8_t code[] = {0xFF, 0xFF, 0xFF, 0xFF};
    const std::uint8_t crc[] = {0xD4, 0xC3, 0xB2, 0xA1};
    const std::uint8_t size[] = {0x04, 0x03, 0x02, 0x01};
    const std::uint8_t status[] = {20, 0, 0, 0};
    double date = 0;
    std::memcpy(&date, bytes.data() + 224, 8); // the build machines are little-endian, like the file
    EXPECT_EQ(0, std::memcmp(bytes.data() + 0, code, 4));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 4, crc, 4));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 8, "hill\0", 5));
    EXPECT_EQ(0x11, bytes[111]);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 112, size, 4));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 116, "Hill Climb\0", 11));
    EXPECT_EQ(0x22, bytes[223]);
    EXPECT_EQ(36526.5, date);
    EXPECT_EQ(0, std::memcmp(bytes.data() + 232, status, 4));
    EXPECT_EQ(0x33, bytes[236]);
}

TEST(TrackRec, AnyBlockSurvivesReadingAndWritingBackByteForByte) {
    TTrackRec::Bytes block;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] =
            static_cast<std::uint8_t>(i * 37 + 11); // no NULs in the texts, garbage in every reserved byte
    }
    EXPECT_EQ(block, TTrackRec::FromBytes(block.data()).ToBytes());
}

// Records are the same exactly when their file bytes are: a change of any one byte is seen, a date of
// -0 is not the date 0, and a date that is no number is the same as itself.
TEST(TrackRec, SameRecordBytesWhenTheFileBytesAreTheSame) {
    TTrackRec::Bytes block{};
    for (std::size_t i = 0; i < 200; ++i) {
        block[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    const TTrackRec rec = TTrackRec::FromBytes(block.data());
    EXPECT_TRUE(SameRecordBytes(rec, TTrackRec::FromBytes(block.data())));
    for (std::size_t at = 0; at < TTrackRec::Size; ++at) {
        TTrackRec::Bytes changed = block;
        changed[at] ^= 0x80;
        EXPECT_FALSE(SameRecordBytes(rec, TTrackRec::FromBytes(changed.data()))) << "byte " << at;
    }
    TTrackRec noNumber = rec;
    noNumber.TrackDate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(SameRecordBytes(noNumber, noNumber));
}

TEST(TrackRec, ANewRecordIsAllZeroBytes) {
    TTrackRec::Bytes zero{};
    EXPECT_EQ(zero, TTrackRec{}.ToBytes());
}

TEST(TrackRec, TextFieldsHoldAtMostOneHundredCharactersAndTheirNul) {
    TTrackRec rec{};
    SetTrackName(rec, std::string(100, 'n'));
    EXPECT_EQ(std::string(100, 'n'), GetTrackName(rec));
    EXPECT_EQ('\0', rec.TrackName[100]);

    SetTrackFile(rec, std::string(120, 'f'));
    EXPECT_EQ(std::string(100, 'f'), GetTrackFile(rec));

    SetTrackName(rec, "short"); // the tail of the longer text is cleared, not left behind the NUL
    EXPECT_EQ(0, std::memcmp(rec.TrackName, "short\0\0\0", 8));

    // A damaged record without a NUL in its field reads as the field's 101 bytes and no further.
    TTrackRec::Bytes block{};
    std::memset(block.data() + 116, 'x', 101 + 7);
    EXPECT_EQ(std::string(101, 'x'), GetTrackName(TTrackRec::FromBytes(block.data())));
}

TEST(TrackRec, MatchNeedsTheSameCrcAndTheSameNameUnderAsciiUpperCase) {
    auto rec = [](const char* file, std::uint32_t crc) {
        TTrackRec r{};
        SetTrackFile(r, file);
        r.TrackCrc = crc;
        return r;
    };
    struct Case {
        const char* stored;
        std::uint32_t storedCrc;
        const char* given;
        std::uint32_t givenCrc;
        bool matches;
    };
    const Case cases[] = {
        {"track1", 7, "TRACK1", 7, true},
        {"track1", 7, "TRACK1", 8, false},
        {"track1", 7, "track2", 7, false},
        {"\xE9t\xE9", 7, "\xC9T\xC9", 7, false}, // only a to z fold; other bytes compare as they are
        {"\xE9t\xE9", 7, "\xE9T\xE9", 7, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.matches, TrackRecMatches(rec(c.stored, c.storedCrc), rec(c.given, c.givenCrc)))
            << c.stored << " / " << c.given;
    }
}

} // namespace
} // namespace zvr
