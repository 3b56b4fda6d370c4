/*
 * Builds a whole race report the way the recorder does after a race, and checks its key order and
 * decoded values. It draws on the high-score files, the selected profile, the track and executable
 * files and BIKE.RES under a fake game prefix. SetUp writes an online member race on HILLS, with a
 * hot-lap file and a race file. Assemble walks the new record files, adds the first file's race
 * fields, one record pair per file and the completion fields, then returns the text. Fields
 * decodes that text back into key and value pairs, and status collects every line the recorder
 * reports.
 */
#include "recorder/RaceReport.h"
#include "net/Base64.h"
#include "platform/FileSystem.h"
#include "platform/OsVersion.h"
#include "recorder/HighScoreFiles.h"
#include "recorder/ProfileData.h"
#include "recorder/RecorderMessages.h"
#include "support/GamePrefix.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>

namespace zvr {
namespace {

using test::PutInt32;
using test::PutSingle;
using test::PutText;

std::string Hex(std::uint32_t value) {
    char text[9];
    // Eight uppercase hex digits, zero-padded, the form the report uses for checksums.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::uint32_t ZlibCrc(const std::vector<std::uint8_t>& bytes) {
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The report split into its keys and decoded values, in order.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& report) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // With <=, a trailing empty field still counts; the last field ends at report.size(), after
    // which start moves past the end and the loop stops.
    while (start <= report.size()) {
        const auto end = std::min(report.find('&', start), report.size());
        const std::string field = report.substr(start, end - start);
        const auto eq = field.find('=');
        // Each value is Base64-decoded, so tests compare plain text.
        fields.emplace_back(field.substr(0, eq), DecodeBase64(field.substr(eq + 1)));
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> Keys(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> keys;
    for (const auto& field : fields) {
        keys.push_back(field.first);
    }
    return keys;
}

class RaceReportTest : public ::testing::Test {
  protected:
    test::GamePrefix prefix;
    platform::FileSystem fs{platform::PathMap(prefix.Prefix())};
    platform::LocaleInfo locale;
    std::vector<std::string> status;
    // This flag also answers the multiplayer probe in Profile, so it switches both the bike class
    // and the BMCF text.
    bool onlineMode = true;
    const std::string bmcf = "setup:" + std::string(56, '7'); // 62 bytes: encoded on two lines
    std::vector<std::uint8_t> trackEnv{'E', 'N', 'V', 0, 1, 2, 3, 250};
    std::vector<std::uint8_t> exe{'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4};
    // Holds the same eight end-marker bytes as BikeResChecksumTest at index 3, so the checksum
    // covers the first 11 bytes and leaves out the trailing 9, 9.
    std::vector<std::uint8_t> bikeRange{1, 2, 3, 0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2, 9, 9};

    TRaceReport::StatusFn Status() {
        return [this](const std::string& line, TSeverity) { status.push_back(line); };
    }
    TProfileData Profile() {
        return TProfileData(fs, test::GamePrefix::GameDir(),
                            {[] { return std::optional<std::string>("Speedy"); },
                             [this] { return onlineMode; }, [this] { return onlineMode; }},
                            locale, Status());
    }

    void SetUp() override {
        // The race just driven: a hot lap and a five-lap race on one track.
        prefix.Write("TERAFORM/NATIONAL/HILLS.hs1",
                     test::HighScoreBytes({{"Alice", 60}, {"SPEEDY", 65.43f}}));
        prefix.Write("TERAFORM/NATIONAL/HILLS.hs2", test::HighScoreBytes({{"SPEEDY", 120}}));
        std::vector<std::uint8_t> profile(4756);
        PutText(profile, 92 + 128 * 2, "national text");
        // 888 is the selector for class index 1, which is bike 250; 4 picks the second set, at
        // 4228 + 44 = 4272, filled with -5 to 5.
        PutInt32(profile, 888, 4); // bike 250: second value set
        for (std::size_t k = 0; k < 11; ++k) {
            PutInt32(profile, 4272 + 4 * k, static_cast<std::int32_t>(k) - 5);
        }
        PutInt32(profile, 2328, 250);
        PutInt32(profile, 2420, 250);
        // Reported in the order 5th, 1st, 2nd, 6th, 3rd, 4th, which gives 0.5,1,2,6,3,4.
        const float ss[6] = {1, 2, 3, 4, 0.5f, 6};
        for (std::size_t i = 0; i < 6; ++i) {
            PutSingle(profile, 2340 + 4 * i, ss[i]);
        }
        for (std::size_t i = 0; i < 11; ++i) {
            // Values 10 to 110; CT keeps the first seven and the last two.
            PutInt32(profile, 976 + 4 * i, static_cast<std::int32_t>(10 * (i + 1)));
        }
        PutText(profile, 2512, "single");
        PutText(profile, 2712, bmcf);
        prefix.Write("UI/PROFILE/Speedy/Speedy.prf", profile);
        prefix.Write("TERAFORM/NATIONAL/HILLS.ENV", trackEnv);
        prefix.Write("mcm2.exe", exe);
        prefix.WriteSparse("RES/BIKE.RES", 11'637'393 + bikeRange.size(), {{11'637'393, bikeRange}});
    }

    // What the recorder does with the files found after a race.
    std::string Assemble(const std::string& tourCode, std::optional<std::string> osVersion) {
        THighScoreFiles files(fs, test::GamePrefix::GameDir());
        TProfileData profile = Profile();
        TRaceReport report(fs, test::GamePrefix::GameDir(), locale, Status());
        const std::int32_t bike = profile.GetBikeClass();
        std::vector<std::string> gs(11, "0");
        profile.ReadProfileGS(gs);
        std::string ft;
        int i = 0;
        // Only the first record file supplies the race fields and the per-type text; every file
        // adds a record pair, numbered from 1.
        for (const auto& file : files.FindNewRecFiles()) {
            const TRecEntry entry = files.GetNewRecord(file.Type.TypeName, file.FullPath, "Speedy");
            EXPECT_FALSE(entry.Empty()) << file.FullPath;
            const TRecFileName name = SplitRecFileName(file.FullPath);
            const std::uint32_t trackCrc = report.TrackChecksum(file.Type.TypeName, name.Stem);
            if (++i == 1) {
                ft = profile.ReadProfileFT(file.Type.TypeName);
                report.AddRaceFields(
                    {entry, "pass?>~", bike, name.Stem, "2.0.0.8", file.Type.TypeName, trackCrc});
            }
            report.AddRecordPair(i, entry.Time, name.KindText);
        }
        // The SS, CT, BMCF and checksum readers are passed as callables rather than values.
        report.AddCompletion(
            {onlineMode, tourCode, ft, gs, "123456", "89ABCDEF", osVersion,
             [&] { return profile.ReadProfileSS(); }, [&] { return profile.ReadProfileCT(); },
             [&] { return profile.ReadProfileBMCF(); }, [&] { return profile.GetBikeResChecksum(); }});
        return report.Text();
    }
};

TEST_F(RaceReportTest, MemberRaceOnlineCarriesEveryField) {
    const auto os = platform::GetOsVersion();
    // Falls back to a fixed text when the OS version cannot be read, so the test still runs.
    const std::string osText = os ? platform::OsVersionText(*os) : "6.1.0.2 ()";
    const std::string text = Assemble("", osText);
    const auto fields = Fields(text);

    const std::vector<std::string> keys{"NM",   "PW",  "BK",   "TN",  "RV",  "TT", "TQ",   "TM1",
                                        "TRT1", "TM2", "TRT2", "OL",  "RC",  "TC", "FT",   "GS",
                                        "CR",   "SS",  "CT",   "RFS", "RFC", "OS", "BMCF", "BMOD"};
    // ASSERT stops the test on a wrong key list, because the loop below indexes fields by
    // position.
    ASSERT_EQ(Keys(fields), keys);
    // TM1 is 65.43f widened to double, and GS, SS and CT follow the values SetUp wrote. The last
    // value is the CRC of bikeRange without its two trailing bytes.
    const std::vector<std::string> values{
        "SPEEDY", // as the file holds it, not the profile's spelling
        "pass?>~",
        "250",
        "HILLS",
        "2.0.0.8",
        "NATIONAL",
        Hex(ZlibCrc(trackEnv)),
        "65.4300003051758",
        "1",
        "120",
        "2",
        "1",
        "1",
        "",
        "national text",
        "-5,-4,-3,-2,-1,0,1,2,3,4,5",
        Hex(ZlibCrc(exe)),
        "0.5,1,2,6,3,4",
        "10,20,30,40,50,60,70,100,110",
        "123456",
        "89ABCDEF",
        osText,
        bmcf,
        Hex(ZlibCrc({1, 2, 3, 0xC6, 0x7E, 0x54, 0x63, 0xA1, 0x87, 0x91, 0xF2}))};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(fields[i].second, values[i]) << keys[i];
    }

    // Values travel as the encoder gives them: "+", "/", "=" and its line
    // breaks unescaped.
    EXPECT_NE(text.find("&PW=" + EncodeBase64("pass?>~") + "&"), std::string::npos);
    EXPECT_NE(text.find("&BMCF=" + EncodeBase64(bmcf) + "&"), std::string::npos);
    EXPECT_NE(EncodeBase64(bmcf).find("\r\n"), std::string::npos);
    // rfind with position 0 tests that the text starts with NM=, so no separator comes before the
    // first key.
    EXPECT_EQ(text.rfind("NM=", 0), 0u);
    EXPECT_TRUE(status.empty()) << status.front();
}

TEST_F(RaceReportTest, TournamentRaceOfflineWithoutOptionalFields) {
    // Offline also makes the probe answer false, so BK comes from 2328 and BMCF from the
    // single-player text.
    onlineMode = false;
    locale.DecimalSeparator = ',';
    // Removing the executable, the track file and the race scores drops CR and the TM2/TRT2 pair,
    // and turns TQ into FFFFFFFF.
    std::filesystem::remove(prefix.Game("mcm2.exe"));
    std::filesystem::remove(prefix.Game("TERAFORM/NATIONAL/HILLS.ENV"));
    std::filesystem::remove(prefix.Game("TERAFORM/NATIONAL/HILLS.hs2"));
    // A setup selector that picks no set leaves the eleven zeros.
    std::vector<std::uint8_t> profile(4756);
    // A fresh profile sets only the single class, the selector and the single text; everything
    // else reads 0.
    PutInt32(profile, 2328, 250);
    PutInt32(profile, 888, 6);
    PutText(profile, 2512, "single");
    prefix.Write("UI/PROFILE/Speedy/Speedy.prf", profile);

    // A nullopt OS version leaves out the OS key and adds a status line.
    const auto fields = Fields(Assemble("CUP-7", std::nullopt));
    const std::vector<std::string> keys{"NM", "PW", "BK", "TN", "RV", "TT", "TQ",  "TM1", "TRT1", "OL",
                                        "RC", "TC", "FT", "GS", "SS", "CT", "RFS", "RFC", "BMCF", "BMOD"};
    ASSERT_EQ(Keys(fields), keys);
    auto value = [&](const std::string& key) {
        for (const auto& [k, v] : fields) {
            if (k == key) {
                return v;
            }
        }
        return std::string("<missing>");
    };
    EXPECT_EQ(value("TQ"), "FFFFFFFF");
    // The comma locale reaches TM1 as well.
    EXPECT_EQ(value("TM1"), "65,4300003051758");
    EXPECT_EQ(value("OL"), "2");
    EXPECT_EQ(value("RC"), "2");
    EXPECT_EQ(value("TC"), "CUP-7");
    EXPECT_EQ(value("GS"), "0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(value("BMCF"), "single");
    // One line for the missing track file, one for the version.
    ASSERT_EQ(status.size(), 2u);
    EXPECT_NE(status[0].find("HILLS.ENV"), std::string::npos);
    EXPECT_EQ(status[1], texts::recorder::kOsVersionUnavailable.Reveal());
}

} // namespace
} // namespace zvr
