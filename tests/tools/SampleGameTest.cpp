// The sample game read back by the program's own readers: registry, profiles, tracks, bike resource.
#include "ToolsTestSupport.h"

#include "app/SubFolders.h"
#include "common/SampleTracks.h"
#include "net/FileChecksum.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "recorder/ProfileData.h"
#include "recorder/ProfileLayout.h"
#include "sample-game/SampleGame.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace zvr {
namespace {

namespace fs = std::filesystem;

// SetUp keeps the returned SampleGame so that tests can use its GameDir.
class SampleGameTest : public ::testing::Test {
  protected:
    void SetUp() override { game = WriteSampleGame(prefix); }

    // Builds the profile reader over the sample game with a fixed profile name and multiplayer
    // answer. Its status lines are collected so that a test can require that none were reported.
    TProfileData Profile(const std::string& name, bool multiplayer = false) {
        return TProfileData(
            files, game.GameDir,
            TProfileSources{[name] { return std::optional<std::string>(name); },
                            [multiplayer] { return multiplayer; }, [multiplayer] { return multiplayer; }},
            platform::LocaleInfo(), [this](const std::string& line, TSeverity) { status.push_back(line); });
    }

    test::TempDir dir;
    fs::path prefix = dir.Path() / "prefix";
    SampleGame game;
    platform::FileSystem files{platform::PathMap(prefix)};
    std::vector<std::string> status;
};

TEST_F(SampleGameTest, TheProgramFindsTheGameThroughTheRegistryOfA64BitPrefix) {
    EXPECT_EQ(platform::Registry(prefix).ReadString(kGameRegistryKey, kGameRegistryValue), kSampleGameDir);
    // Only a 32-bit program's view has it: the key is under Wow6432Node.
    EXPECT_EQ(platform::Registry(prefix, false).ReadString(kGameRegistryKey, kGameRegistryValue), "");
    EXPECT_TRUE(files.FileExists(game.GameDir + "\\mcm2.exe"));
    // The prefix has the Wine layout, with drive C: as a link in dosdevices.
    EXPECT_TRUE(fs::is_symlink(prefix / "dosdevices" / "c:"));
    // The subfolders come back with a trailing backslash, Rookie before Speedy.
    EXPECT_EQ(GetSubFolders(files, game.GameDir + "\\UI\\PROFILE\\*.*"),
              (std::vector<std::string>{"Rookie\\", "Speedy\\"}));
}

TEST_F(SampleGameTest, AnExistingRegistryKeepsItsOtherKeysAndGetsTheValueOnce) {
    // An unrelated key that has to come through the rewrite untouched.
    const std::string other = "[Software\\\\Wine\\\\Drivers] 1700000000\n\"Audio\"=\"pulse\"\n";
    {
        std::ofstream out(prefix / "system.reg", std::ios::binary | std::ios::trunc);
        // A Wine registry file whose game key already holds an old root path and an extra Version
        // value.
        out << "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n"
            << other
            << "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Motocross Madness 2] "
               "1600000000\n"
               "#time=1d0000000000000\n\"hardDriveRootPath\"=\"D:\\\\Old\"\n\"Version\"=\"1.0\"\n";
    }
    WriteSampleGame(prefix);
    WriteSampleGame(prefix); // again: nothing doubles
    const std::string text = test::ReadText(prefix / "system.reg");
    EXPECT_NE(text.find(other), std::string::npos);
    EXPECT_NE(text.find("\"Version\"=\"1.0\""), std::string::npos);
    // The old root path is replaced, not kept beside the new one.
    EXPECT_EQ(text.find("D:\\\\Old"), std::string::npos);
    // Equal first and last positions mean the value name appears at most once, even after two
    // writes. The search is case-sensitive, so it does not match the old file's lower-case
    // spelling.
    EXPECT_EQ(text.find("HardDriveRootPath"), text.rfind("HardDriveRootPath"));
    EXPECT_EQ(platform::Registry(prefix).ReadString(kGameRegistryKey, kGameRegistryValue), kSampleGameDir);

    // A file without the Wine registry header makes the writer throw.
    std::ofstream(prefix / "system.reg", std::ios::binary | std::ios::trunc) << "REGEDIT4\n";
    EXPECT_THROW(WriteSampleGame(prefix), std::runtime_error);
}

TEST_F(SampleGameTest, SpeedysProfileGivesEveryReportValue) {
    const TProfileData single = Profile("Speedy");
    EXPECT_EQ(single.GetBikeClass(), 250);
    // 250 is index 1, its selector 4 picks the second value set of block 4228.
    std::vector<std::string> gs(11, "0");
    // The eleven slots start at "0", so each one checked below was filled by the read.
    single.ReadProfileGS(gs);
    EXPECT_EQ(gs, (std::vector<std::string>{"1120", "1121", "1122", "1123", "1124", "1125", "1126", "1127",
                                            "1128", "1129", "1130"}));
    EXPECT_EQ(single.ReadProfileFT("NATIONAL"), "DustBowl");
    EXPECT_EQ(single.ReadProfileFT("sx"), "Arena66");
    EXPECT_EQ(single.ReadProfileFT("TAG"), "Freestyle Park");
    EXPECT_EQ(single.ReadProfileSS(), "2,0.5,0.100000001490116,0.300000011920929,1.25,0.75");
    EXPECT_EQ(single.ReadProfileCT(), "1,0,2,5,3,1,4,7,-2");
    EXPECT_EQ(single.ReadProfileBMCF(), "Yamaha YZ250 - works pipe - soft forks");

    // With multiplayer on, the same profile gives a different bike class and so a different value
    // set.
    const TProfileData multi = Profile("Speedy", true);
    EXPECT_EQ(multi.GetBikeClass(), 426);
    std::vector<std::string> multiGs(11, "0");
    multi.ReadProfileGS(multiGs); // 426 shares index 2 with 400: selector 5, third set
    EXPECT_EQ(multiGs.front(), "1240");
    EXPECT_EQ(multiGs.back(), "1250");
    // A full field without a NUL gives all 63 characters.
    EXPECT_EQ(multi.ReadProfileBMCF().size(), profile_layout::BmcfSize);

    const TProfileData rookie = Profile("Rookie");
    EXPECT_EQ(rookie.GetBikeClass(), 125);
    std::vector<std::string> rookieGs(11, "0");
    rookie.ReadProfileGS(rookieGs);
    // Rookie's 125 class gives the value set running from 0 to 10.
    EXPECT_EQ(rookieGs.front(), "0");
    EXPECT_EQ(rookieGs.back(), "10");
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(status.empty()) << status.front();
}

TEST_F(SampleGameTest, BikeResourceIsChecksummedPastTheThresholdUpToItsMarker) {
    const fs::path host = files.HostPath(game.GameDir + "\\RES\\BIKE.RES");
    const std::string bytes = test::ReadText(host);
    // The file must reach past the start of the checksummed range, or the search below would start
    // beyond its end.
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(profile_layout::BikeResRangeStart));
    const std::string marker(profile_layout::BikeResEndMarker.begin(),
                             profile_layout::BikeResEndMarker.end());
    const std::size_t start = static_cast<std::size_t>(profile_layout::BikeResRangeStart);
    const std::size_t at = bytes.find(marker, start);
    ASSERT_NE(at, std::string::npos);
    // Past the first 32,000-byte block, so the scan reads more than one; and data follows it.
    EXPECT_GT(at - start, profile_layout::BikeResBlockSize);
    EXPECT_LT(at + marker.size(), bytes.size());
    const std::string signature(profile_layout::BikeResSignature.begin(),
                                profile_layout::BikeResSignature.end());
    // The eight bytes at the signature offset are not the signature, so this file tests the reader
    // on a resource that lacks it.
    EXPECT_NE(bytes.substr(profile_layout::BikeResSignatureOffset, 8), signature);

    // zlib's crc32 seeded with 0 over the bytes from the range start through the end of the first
    // marker found after it.
    const auto expected =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + start),
                                         static_cast<uInt>(at + marker.size() - start)));
    EXPECT_EQ(Profile("Speedy").GetBikeResChecksum(), expected);
}

TEST_F(SampleGameTest, TracksOfVariedSizesCarryTheChecksumsTheLeagueKnows) {
    // Status lines from the checksum reader are dropped here.
    const auto noStatus = [](const std::string&, TSeverity) {};
    std::set<std::int64_t> sizes;
    for (const char* type : {"NATIONAL", "SX"}) {
        const std::string folder = game.GameDir + "\\TERAFORM\\" + type;
        std::vector<std::string> expected;
        for (const SampleTrack& track : SampleTracks()) {
            // The expected files of a folder are the installed tracks of its type.
            if (track.Installed && track.Type == type) {
                expected.push_back(track.FileName);
            }
        }
        std::vector<std::string> listed = files.ListFiles(folder + "\\*.ENV");
        // Both lists are sorted because the listing order is not relied on.
        std::sort(expected.begin(), expected.end());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected);
        for (const SampleTrack& track : SampleTracks()) {
            if (!track.Installed || track.Type != type) {
                continue;
            }
            const std::string path = folder + "\\" + track.FileName;
            // Each installed track's file matches the CRC and the size that SampleTracks records
            // for it.
            EXPECT_EQ(FileCrc32(files, path, noStatus), SampleTrackCrc(track)) << track.FileName;
            EXPECT_EQ(FileSizeOf(files, path), static_cast<std::int32_t>(track.Size));
            sizes.insert(track.Size);
        }
    }
    // The NATIONAL and SX tracks together cover eight distinct file sizes.
    EXPECT_EQ(sizes.size(), 8u);
    for (const char* type : {"ENDURO", "TAG", "BAJA", "QUARRIES"}) {
        // These type folders exist as well, though no installed tracks were listed from them here.
        EXPECT_TRUE(files.DirectoryExists(game.GameDir + "\\TERAFORM\\" + type));
    }
    // No race has been run: no high-score files.
    EXPECT_TRUE(files.ListFiles(game.GameDir + "\\TERAFORM\\NATIONAL\\*.hs?").empty());
}

} // namespace
} // namespace zvr
