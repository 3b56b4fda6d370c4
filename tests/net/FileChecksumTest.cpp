/*
 * Tests the CRC-32 pieces. Crc32Update is checked against a byte-at-a-time table and zlib's crc32,
 * and Hex8 against its formatting. FileCrc32 and FileSizeOf are checked on files in a temporary
 * folder, read through platform::FileSystem. Crc32Update carries the running register without the
 * final inversion, so a caller starts from 0xFFFFFFFF and inverts at the end. FileCrc32 reports
 * problems through a status callback that the fixture collects.
 */
#include "net/FileChecksum.h"
#include "support/TempDir.h"

#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// The byte-wise rule the sliced update must agree with.
std::uint32_t ReferenceUpdate(std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
    // Built once, on first call, for the reflected polynomial 0xEDB88320. Each entry is its index
    // put through eight shift-and-xor steps.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 1) != 0 ? (r >> 1) ^ 0xEDB88320u : r >> 1;
            }
            t[i] = r;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) {
        // The low byte of register xor data picks the entry, and the register moves down eight
        // bits.
        reg = table[(reg ^ data[i]) & 0xFF] ^ (reg >> 8);
    }
    return reg;
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, std::mt19937& random) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

std::uint32_t ZlibCrc(const std::vector<std::uint8_t>& bytes) {
    // With 0 as its start, zlib applies the preset and the final inversion itself, so this is the
    // finished checksum.
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32Update, AgreesWithTheByteRuleAtAnyLengthAndAlignment) {
    std::mt19937 random(7);
    const std::vector<std::uint8_t> bytes = RandomBytes(20'000, random);
    // Offsets 0 to 7 start the data at each alignment within 8 bytes.
    for (std::size_t offset = 0; offset < 8; ++offset) {
        // Lengths grow by about a quarter each step (0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and on), and
        // each starts from a random register, so no preset is assumed.
        for (std::size_t length = 0; length + offset <= bytes.size(); length += 1 + length / 4) {
            const std::uint32_t start = random();
            ASSERT_EQ(Crc32Update(start, bytes.data() + offset, length),
                      ReferenceUpdate(start, bytes.data() + offset, length))
                << offset << " " << length;
        }
    }
    // Lengths on and beside multiples of 512 and 4096, from an odd start address.
    for (const std::size_t length : {511u, 512u, 4095u, 4096u, 4097u, 4608u, 8192u, 19'999u}) {
        ASSERT_EQ(Crc32Update(0xFFFFFFFF, bytes.data() + 1, length),
                  ReferenceUpdate(0xFFFFFFFF, bytes.data() + 1, length))
            << length;
    }
    const std::string check = "123456789"; // the standard check value
    // The inversion here is the caller's step that Crc32Update leaves out.
    EXPECT_EQ(Crc32Update(0xFFFFFFFF, reinterpret_cast<const std::uint8_t*>(check.data()), check.size()) ^
                  0xFFFFFFFF,
              0xCBF43926u);
}

TEST(Hex8, EightUpperCaseDigits) {
    EXPECT_EQ(Hex8(0), "00000000");
    EXPECT_EQ(Hex8(0xA), "0000000A");
    EXPECT_EQ(Hex8(0xDEADBEEF), "DEADBEEF");
    EXPECT_EQ(Hex8(0xFFFFFFFF), "FFFFFFFF");
    EXPECT_EQ(Hex8(0x0012ab00), "0012AB00");
}

class FileChecksumTest : public testing::Test {
  protected:
    // Returns the full host path, which FileCrc32 and FileSizeOf take as they are.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::uint32_t Crc(const std::string& path) {
        // Every reported line lands in status_, so tests can check both whether and what was
        // reported.
        return FileCrc32(files_, path,
                         [this](const std::string& line, TSeverity) { status_.push_back(line); });
    }

    test::TempDir temp_;
    // Declared after temp_, so the folder exists when its path is copied.
    fs::path folder_ = temp_.Path();
    // The fixture never creates the no-prefix root; every path the tests pass is already a full
    // host path.
    platform::FileSystem files_{platform::PathMap(folder_ / "no-prefix")};
    std::vector<std::string> status_;
};

TEST_F(FileChecksumTest, MatchesZlibOnRandomFiles) {
    std::mt19937 random(2024);
    // Sizes on and beside 16 and 32,000 (the piece the next test splits at), and several pieces'
    // worth.
    for (const std::size_t size : {1u, 15u, 16u, 17u, 31'999u, 32'000u, 32'001u, 64'000u, 100'003u}) {
        const std::vector<std::uint8_t> bytes = RandomBytes(size, random);
        EXPECT_EQ(Crc(Write("f" + std::to_string(size) + ".bin", bytes)), ZlibCrc(bytes)) << size;
    }
    EXPECT_TRUE(status_.empty());
}

TEST_F(FileChecksumTest, TwoFullBlocksGiveTheOnePieceChecksum) {
    std::mt19937 random(64);
    const std::vector<std::uint8_t> bytes = RandomBytes(64'000, random);
    const std::uint32_t halves =
        Crc32Update(Crc32Update(0xFFFFFFFF, bytes.data(), 32'000), bytes.data() + 32'000, 32'000);
    EXPECT_EQ(halves ^ 0xFFFFFFFF, ZlibCrc(bytes));
    EXPECT_EQ(Crc(Write("TRACK.ENV", bytes)), ZlibCrc(bytes));
}

TEST_F(FileChecksumTest, EmptyFileHasNoChecksumSilently) {
    // An empty file leaves the preset 0xFFFFFFFF untouched (zlib gives 0) and reports nothing.
    EXPECT_EQ(Crc(Write("empty.env", {})), 0xFFFFFFFFu);
    EXPECT_TRUE(status_.empty());
}

TEST_F(FileChecksumTest, MissingFileIsReportedWithItsFullPath) {
    const std::string path = (folder_ / "NATIONAL" / "GONE.ENV").string();
    // A missing file returns the same 0xFFFFFFFF as an empty one, so only the status line tells
    // the two apart.
    EXPECT_EQ(Crc(path), 0xFFFFFFFFu);
    ASSERT_EQ(status_.size(), 1u);
    EXPECT_EQ(status_[0], "File not found: " + path);
}

TEST_F(FileChecksumTest, SizeComesFromTheOpenFile) {
    std::mt19937 random(1);
    EXPECT_EQ(FileSizeOf(files_, Write("a.bin", RandomBytes(12'345, random))), 12'345);
    EXPECT_EQ(FileSizeOf(files_, Write("b.bin", {})), 0);
    EXPECT_THROW(FileSizeOf(files_, (folder_ / "missing.bin").string()), platform::EFileError);
}

TEST_F(FileChecksumTest, SizeBeyondThirtyTwoBitsIsAFailureNotAWrappedNumber) {
    const std::string largest = Write("largest.res", {});
    const std::string tooLarge = Write("toolarge.res", {});
    std::error_code error;
    // resize_file extends the file without writing data. Where the file system refuses, error is
    // set and the test is skipped.
    fs::resize_file(largest, std::numeric_limits<std::int32_t>::max(), error); // sparse
    fs::resize_file(tooLarge, std::uint64_t{1} << 32, error);
    if (error) {
        GTEST_SKIP() << "no sparse files here: " << error.message();
    }
    // 2^31 − 1 bytes, the largest int32, comes back as is. 2^32 would read as 0 in 32 bits, so it
    // must throw instead.
    EXPECT_EQ(FileSizeOf(files_, largest), std::numeric_limits<std::int32_t>::max());
    EXPECT_THROW(FileSizeOf(files_, tooLarge), platform::EFileError);
}

} // namespace
} // namespace zvr
