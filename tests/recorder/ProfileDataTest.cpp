/*
 * Checks how TProfileData reads the selected player's profile and BIKE.RES under a fake game
 * prefix: bike class, setup values, per-type text, the SS, CT and BMCF values, and the resource
 * checksum. Each test builds a profile with Profile and can cut it short with WriteProfile, so
 * reads past the end of the file can be tested. Reader builds a fresh reader on every call, so a
 * change to selected, onlineMode, multiplayerActive or locale takes effect on the next read.
 * Status lines go into status, so a test can check both the returned value and what was reported.
 */
#include "recorder/ProfileData.h"
#include "platform/FileSystem.h"
#include "recorder/RecorderMessages.h"
#include "support/GamePrefix.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

namespace zvr {
namespace {

using test::PutInt32;
using test::PutSingle;
using test::PutText;

// Length of a whole profile; the last value-set block, at 4624 with three 44-byte sets, ends
// exactly here.
constexpr std::size_t ProfileSize = 4756;

// A distinct, partly negative value for every int32 position of the profile,
// so a read from the wrong offset shows.
std::int32_t ValueAt(std::size_t offset) {
    const auto v = static_cast<std::int32_t>(offset);
    // Multiples of 8 give the negated offset and the rest give the offset itself: 4096 gives
    // -4096, 4100 gives 4100.
    return offset % 8 ? v : -v;
}

class ProfileDataTest : public ::testing::Test {
  protected:
    test::GamePrefix prefix;
    platform::FileSystem fs{platform::PathMap(prefix.Prefix())};
    // The name the profile source reports; resetting it means no profile is selected.
    std::optional<std::string> selected = "Bob";
    bool onlineMode = false;
    // onlineMode picks which bike-class copy GetBikeClass reads, and multiplayerActive answers the
    // live probe, which alone picks the BMCF text.
    bool multiplayerActive = false;
    platform::LocaleInfo locale;
    std::vector<std::string> status;

    TProfileData Reader() {
        // The live connection probe is exercised on real sockets in
        // OnlineModeTest; here the test decides what it answers.
        TProfileSources sources{[this] { return selected; }, [this] { return onlineMode; },
                                [this] { return multiplayerActive; }};
        // The status callback drops the severity and keeps only the text.
        return TProfileData(fs, test::GamePrefix::GameDir(), sources, locale,
                            [this](const std::string& line, TSeverity) { status.push_back(line); });
    }

    // Bob's profile: every value-set block filled with ValueAt, the given
    // bike classes and selectors, then cut to `size`.
    std::vector<std::uint8_t> Profile(std::int32_t singleClass, std::int32_t multiClass,
                                      std::vector<std::int32_t> selectors = {0, 0, 0, 0, 0}) {
        // Bytes outside the filled areas stay zero, so an unset selector or class reads as 0.
        std::vector<std::uint8_t> bytes(ProfileSize);
        // Runs in steps of 4 up to 4752, the last int32 that fits in ProfileSize.
        for (std::size_t offset = 4096; offset < ProfileSize; offset += 4) {
            PutInt32(bytes, offset, ValueAt(offset));
        }
        for (std::size_t i = 0; i < selectors.size(); ++i) {
            // Five selectors from 884, one per bike-class index: 884 for index 0, 888 for index 1,
            // and so on.
            PutInt32(bytes, 884 + 4 * i, selectors[i]);
        }
        // Single-player class at 2328 and multi-player class at 2420; onlineMode decides which one
        // GetBikeClass returns.
        PutInt32(bytes, 2328, singleClass);
        PutInt32(bytes, 2420, multiClass);
        return bytes;
    }
    void WriteProfile(std::vector<std::uint8_t> bytes, std::size_t size = ProfileSize) {
        // resize cuts the bytes, or pads them with zeros, so a test can end the file just before a
        // field it wants unreadable.
        bytes.resize(size);
        prefix.Write("UI/PROFILE/Bob/Bob.prf", bytes);
    }
};

TEST_F(ProfileDataTest, BikeClassFollowsTheModeAndFailsWhenItCannotBeRead) {
    // With no file, the -1 comes with exactly one status line.
    EXPECT_EQ(Reader().GetBikeClass(), -1); // no file yet
    EXPECT_EQ(status, std::vector{texts::recorder::kProfileFileMissing.Reveal()});
    EXPECT_EQ(Reader().FindProfileFile(), "");

    WriteProfile(Profile(250, 426));
    EXPECT_EQ(Reader().GetBikeClass(), 250);
    // The path joins the game directory, UI\PROFILE and the selected name twice, with backslashes.
    EXPECT_EQ(Reader().FindProfileFile(), "C:\\Games\\MCM2\\UI\\PROFILE\\Bob\\Bob.prf");
    onlineMode = true;
    EXPECT_EQ(Reader().GetBikeClass(), 426);

    // A profile cut before the multi-player copy cannot be read for a
    // multi-player race, and says so with the profile's name.
    WriteProfile(Profile(250, 426), 2400);
    // 2420 lies past the 2400-byte cut, so the online read throws instead of returning -1, while
    // the offline read at 2328 still fits.
    try {
        Reader().GetBikeClass();
        ADD_FAILURE() << "a cut profile gave a bike class";
    } catch (const EProfileUnreadable& error) {
        EXPECT_EQ(std::string(error.what()),
                  "The profile Bob could not be read: the file ends before its bike class");
    }
    onlineMode = false;
    EXPECT_EQ(Reader().GetBikeClass(), 250);

    selected.reset();
    status.clear();
    // No selected profile is not an error here: the result is -1 and nothing is reported.
    EXPECT_EQ(Reader().GetBikeClass(), -1);
    EXPECT_EQ(Reader().FindProfileFile(), "");
    EXPECT_TRUE(status.empty());

    // A name no profile folder can have does not lead out of the folder.
    prefix.Write("UI/Bob.prf", Profile(250, 250));
    // Joined without a check, UI\PROFILE\..\Bob\..\Bob.prf would resolve to the UI/Bob.prf written
    // above; -1 shows the name was refused.
    selected = "..\\Bob";
    EXPECT_EQ(Reader().GetBikeClass(), -1);
}

TEST_F(ProfileDataTest, SetupValuesComeFromTheSelectedSet) {
    // ReadProfileGS leaves the list alone when it cannot read a set, so starting from eleven zeros
    // makes an untouched list show.
    const std::vector<std::string> zeros(11, "0");
    // Expected values of a set that starts at first: eleven int32s 4 bytes apart, so a set is 44
    // bytes.
    auto setAt = [](std::size_t first) {
        std::vector<std::string> values;
        for (std::size_t k = 0; k < 11; ++k) {
            values.push_back(std::to_string(ValueAt(first + 4 * k)));
        }
        return values;
    };
    struct Case {
        const char* what;
        std::int32_t bikeClass;
        std::vector<std::int32_t> selectors;
        std::size_t size;
        std::vector<std::string> expected;
        std::vector<std::string> status;
    };
    const std::string unknownClass = texts::recorder::kSetupUnknownBikeClass.Reveal();
    // The cases imply five 132-byte blocks at 4096, 4228, 4360, 4492 and 4624, for class indices 0
    // to 4. Each block holds three 44-byte sets, which selectors 3, 4 and 5 pick. For 250, index 1
    // is 4, giving 4228 + 44 = 4272. In the last case the set starts at 4668, and a cut at 4688
    // leaves only five of its values.
    const std::vector<Case> cases{
        {"250, selector 4: second set of block 4228", 250, {3, 4, 3, 3, 3}, ProfileSize, setAt(4272), {}},
        {"426 shares index 2 with 400", 426, {0, 0, 3, 0, 0}, ProfileSize, setAt(4360), {}},
        {"520 shares index 3 with 500", 520, {0, 0, 0, 5, 0}, ProfileSize, setAt(4492 + 88), {}},
        {"125, selector 3", 125, {3, 0, 0, 0, 0}, ProfileSize, setAt(4096), {}},
        {"600, selector 5", 600, {0, 0, 0, 0, 5}, ProfileSize, setAt(4624 + 88), {}},
        {"selector 2 keeps the list", 250, {3, 2, 3, 3, 3}, ProfileSize, zeros, {}},
        {"selector 6 keeps the list", 250, {3, 6, 3, 3, 3}, ProfileSize, zeros, {}},
        {"class 300 is not in the table", 300, {3, 3, 3, 3, 3}, ProfileSize, zeros, {unknownClass}},
        {"profile cut inside the set", 600, {0, 0, 0, 0, 4}, 4624 + 44 + 20, zeros, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteProfile(Profile(c.bikeClass, 0, c.selectors), c.size);
        // Cleared on every round, so each case's status is compared on its own.
        status.clear();
        std::vector<std::string> list = zeros;
        Reader().ReadProfileGS(list);
        EXPECT_EQ(list, c.expected);
        EXPECT_EQ(status, c.status);
    }

    // Without a file no class can be read; kSetupNoBikeClass comes last, after any line
    // GetBikeClass itself adds.
    std::filesystem::remove(prefix.Game("UI/PROFILE/Bob/Bob.prf"));
    status.clear();
    std::vector<std::string> list = zeros;
    Reader().ReadProfileGS(list);
    EXPECT_EQ(list, zeros);
    EXPECT_EQ(status.back(), texts::recorder::kSetupNoBikeClass.Reveal());
}

TEST_F(ProfileDataTest, PerTypeTextBySlot) {
    auto bytes = Profile(250, 250);
    for (std::size_t slot = 0; slot < 6; ++slot) {
        // Per-type texts are 128-byte fields from 92, with slot n at 92 + 128 * n.
        PutText(bytes, 92 + 128 * slot, "slot " + std::to_string(slot));
    }
    PutText(bytes, 92 + 128 * 4, std::string(128, 'Q')); // no NUL: the whole field
    WriteProfile(bytes);
    // Type names match without regard to case, and any name not listed falls back to slot 0, as
    // STUNT and TAG do.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"STUNT", "slot 0"}, {"TAG", "slot 0"},    {"whatever", "slot 0"},
        {"BAJA", "slot 1"},  {"baja", "slot 1"},   {"NATIONAL", "slot 2"},
        {"SX", "slot 3"},    {"Enduro", "slot 5"}, {"QUARRIES", std::string(128, 'Q')},
    };
    for (const auto& [type, text] : cases) {
        EXPECT_EQ(Reader().ReadProfileFT(type), text) << type;
    }

    // NATIONAL's field spans 348 to 476, so a 448-byte file cuts it and gives empty text, while
    // BAJA's field at 220 to 348 is whole.
    WriteProfile(bytes, 92 + 128 * 2 + 100); // NATIONAL's text cut short
    EXPECT_EQ(Reader().ReadProfileFT("NATIONAL"), "");
    EXPECT_EQ(Reader().ReadProfileFT("BAJA"), "slot 1");

    std::filesystem::remove(prefix.Game("UI/PROFILE/Bob/Bob.prf"));
    EXPECT_EQ(Reader().ReadProfileFT("NATIONAL"), "");
    // A missing file gives empty text and, unlike GetBikeClass, no status line.
    EXPECT_TRUE(status.empty());
}

TEST_F(ProfileDataTest, SsAndCtValuesInTheirReportOrder) {
    auto bytes = Profile(250, 250);
    // std::ldexp(10, -24) is 10 / 2^24, about 5.96E-7, so the exponent form of the output is
    // checked too.
    const float ss[6] = {0.5f, 0.1f, 120.0f, -2.25f, std::ldexp(10.0f, -24), 65.43f};
    for (std::size_t i = 0; i < 6; ++i) {
        PutSingle(bytes, 2340 + 4 * i, ss[i]);
    }
    for (std::size_t i = 0; i < 11; ++i) {
        // CT values 1 to 11, with every second one negated: 1, -2, 3, -4 and so on.
        PutInt32(bytes, 976 + 4 * i, static_cast<std::int32_t>(i + 1) * (i % 2 ? -1 : 1));
    }
    WriteProfile(bytes);

    // 5th, 1st, 2nd, 6th, 3rd, 4th; singles widened before writing.
    EXPECT_EQ(Reader().ReadProfileSS(),
              "5.96046447753906E-7,0.5,0.100000001490116,65.4300003051758,120,-2.25");
    // 1st to 7th, then 10th and 11th.
    EXPECT_EQ(Reader().ReadProfileCT(), "1,-2,3,-4,5,-6,7,-10,11");
    onlineMode = true; // neither moves with the mode
    EXPECT_EQ(Reader().ReadProfileCT(), "1,-2,3,-4,5,-6,7,-10,11");

    locale.DecimalSeparator = ',';
    // Only the decimal separator follows the locale; the first 22 characters cover the first two
    // values.
    EXPECT_EQ(Reader().ReadProfileSS().substr(0, 22), "5,96046447753906E-7,0,");

    // The sixth single at 2360 is cut off, so the whole SS text is empty rather than partial; the
    // same holds for CT, whose eleventh value sits at 1016.
    WriteProfile(bytes, 2340 + 20);
    EXPECT_EQ(Reader().ReadProfileSS(), "");
    WriteProfile(bytes, 976 + 40);
    EXPECT_EQ(Reader().ReadProfileCT(), "");

    std::filesystem::remove(prefix.Game("UI/PROFILE/Bob/Bob.prf"));
    // Unlike ReadProfileFT, these throw on a missing file.
    EXPECT_THROW(Reader().ReadProfileSS(), platform::EFileError);
    EXPECT_THROW(Reader().ReadProfileCT(), platform::EFileError);
}

TEST_F(ProfileDataTest, BmcfTextOfTheModeAtTheMomentOfReading) {
    auto bytes = Profile(250, 250);
    PutText(bytes, 2512, "single setup");
    const std::string multi(63, 'M');
    PutText(bytes, 2712, multi);
    // The multi-player field holds 63 bytes, so this X must stay out of the text even though the
    // field has no NUL.
    bytes[2712 + 63] = 'X'; // past the field
    WriteProfile(bytes);

    EXPECT_EQ(Reader().ReadProfileBMCF(), "single setup");
    multiplayerActive = true;
    EXPECT_EQ(Reader().ReadProfileBMCF(), multi);
    onlineMode = false; // the flag does not decide, the fresh probe does
    EXPECT_EQ(Reader().ReadProfileBMCF(), multi);

    // One byte short of the 63-byte field empties the multi-player text; the single text at 2512
    // stays whole.
    WriteProfile(bytes, 2712 + 62);
    EXPECT_EQ(Reader().ReadProfileBMCF(), "");
    multiplayerActive = false;
    EXPECT_EQ(Reader().ReadProfileBMCF(), "single setup");

    selected.reset();
    // With no profile selected, BMCF throws, where GetBikeClass returns -1.
    EXPECT_THROW(Reader().ReadProfileBMCF(), std::exception);
}

class BikeResChecksumTest : public ProfileDataTest {
  protected:
    // The checksummed range starts this far into BIKE.RES; WriteBikeRes writes only the range and
    // an optional piece at 674.
    static constexpr std::uint64_t Start = 11'637'393;
    static constexpr std::array<std::uint8_t, 8> Marker{0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2};

    // The bytes of the checksummed range, markers put in where asked.
    static std::vector<std::uint8_t> Range(std::size_t size, std::vector<std::size_t> markers) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) {
            // A running byte pattern, so a checksum over the wrong count differs.
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        for (auto at : markers) {
            std::copy(Marker.begin(), Marker.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        }
        return bytes;
    }
    static std::uint32_t ZlibCrc(const std::vector<std::uint8_t>& bytes, std::size_t count) {
        // Reference CRC-32 from zlib, seeded with 0, over the first count bytes.
        return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(count)));
    }
    void WriteBikeRes(const std::vector<std::uint8_t>& range, std::vector<std::uint8_t> at674 = {}) {
        std::vector<std::pair<std::uint64_t, std::vector<std::uint8_t>>> pieces{{Start, range}};
        if (!at674.empty()) {
            pieces.push_back({674, at674});
        }
        // The file length ends exactly at the end of the range, so the range is the rest of the
        // file.
        prefix.WriteSparse("RES/BIKE.RES", Start + range.size(), pieces);
    }
};

TEST_F(BikeResChecksumTest, RangeFromTheStartToTheEndMarker) {
    struct Case {
        const char* what;
        std::size_t size;
        std::vector<std::size_t> markers;
        std::size_t expectedCount; // bytes of the range the checksum covers
    };
    // The checksum stops after the first end marker and counts its eight bytes: a marker at 100
    // gives 108. The cases imply a search in 32,000-byte blocks, because a marker split across the
    // edge at 31,996 is not found and all 40,000 bytes are covered.
    const std::vector<Case> cases{
        {"one byte past the start, no marker", 1, {}, 1},
        {"marker at 100 of the first block", 50'000, {100, 40'000}, 108},
        {"marker in the second block", 50'000, {32'000 + 5}, 32'000 + 13},
        {"marker split over two blocks", 40'000, {31'996}, 40'000},
        {"no marker anywhere", 70'001, {}, 70'001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto range = Range(c.size, c.markers);
        WriteBikeRes(range);
        EXPECT_EQ(Reader().GetBikeResChecksum(), ZlibCrc(range, c.expectedCount));
    }
}

TEST_F(BikeResChecksumTest, NoChecksumForSmallOrSignedFiles) {
    // A file exactly Start bytes long has no range and gives 0xFFFFFFFF, not the CRC of nothing.
    prefix.WriteSparse("RES/BIKE.RES", Start, {{674, {1, 2, 3}}});
    EXPECT_EQ(Reader().GetBikeResChecksum(), 0xFFFFFFFFu);

    // These eight bytes at 674 make the reader skip the checksum and give 0xFFFFFFFF.
    WriteBikeRes(Range(1000, {10}), {0x10, 0x82, 0xDC, 0xEE, 0xCA, 0x98, 0xC0, 0xA5});
    EXPECT_EQ(Reader().GetBikeResChecksum(), 0xFFFFFFFFu);
    // One byte off the signature and the range counts again.
    WriteBikeRes(Range(1000, {10}), {0x10, 0x82, 0xDC, 0xEE, 0xCA, 0x98, 0xC0, 0xA6});
    // The marker at 10 gives 18 covered bytes.
    EXPECT_EQ(Reader().GetBikeResChecksum(), ZlibCrc(Range(1000, {10}), 18));

    std::filesystem::remove(prefix.Game("RES/BIKE.RES"));
    // A missing file throws rather than giving 0xFFFFFFFF.
    EXPECT_THROW(Reader().GetBikeResChecksum(), platform::EFileError);
}

} // namespace
} // namespace zvr
