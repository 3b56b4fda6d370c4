#include "tracks/TrackDatabase.h"
#include "support/Files.h"
#include "tracks/TrackPrefix.h"

#include <gtest/gtest.h>

#include <random>
#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace zvr {
namespace {

using test::DatabaseBytes;
using test::MakeTrack;
using test::ReadText;
using test::WriteText;

class TrackDatabaseTest : public ::testing::Test {
  protected:
    std::filesystem::path DatFile() const { return prefix.App("NATIONAL.DAT"); }
    TTrackDatabase Database() const { return TTrackDatabase(prefix.Files(), prefix.Places().DatabaseFile()); }

    // Records with garbage in every reserved byte, as an older program may have left them.
    static TTrackRec WithReservedBytes(TTrackRec rec, std::uint8_t fill) {
        std::fill(std::begin(rec.Reserved1), std::end(rec.Reserved1), fill);
        std::fill(std::begin(rec.Reserved2), std::end(rec.Reserved2), fill);
        std::fill(std::begin(rec.Reserved3), std::end(rec.Reserved3), fill);
        return rec;
    }

    test::TrackPrefix prefix;
};

TEST_F(TrackDatabaseTest, ReadsFullRecordsAndARewriteKeepsThemByteForByte) {
    const std::string records =
        DatabaseBytes({WithReservedBytes(MakeTrack("hill", 1, 17, "Hill", 40000.5), 0xAB),
                       WithReservedBytes(MakeTrack("dune", 2), 0xCD)});
    WriteText(DatFile(), records + std::string(100, '\x77')); // a partial record at the end

    const std::vector<TTrackRec> recs = Database().Read();
    ASSERT_EQ(2u, recs.size());
    EXPECT_EQ("hill", GetTrackFile(recs[0]));
    EXPECT_EQ(17, recs[0].TrackCode);
    EXPECT_EQ(40000.5, recs[0].TrackDate);
    EXPECT_EQ("dune", GetTrackFile(recs[1]));

    Database().Rewrite(recs);
    EXPECT_EQ(records, ReadText(DatFile())); // reserved bytes kept, the partial tail dropped
}

TEST_F(TrackDatabaseTest, AMissingOrShortFileHoldsNoRecords) {
    EXPECT_TRUE(Database().Read().empty());
    EXPECT_FALSE(std::filesystem::exists(DatFile())); // reading makes nothing
    WriteText(DatFile(), std::string(239, '\x01'));
    EXPECT_TRUE(Database().Read().empty());
}

// Blocks that are no track record cost only themselves: the good records are read, the others counted,
// and nothing on disk changes until a rewrite, which first keeps their bytes beside the file (once, however
// often the same damage is met) and then writes a whole database. Damage met later gets a side file of its
// own; an earlier one is never overwritten.
TEST_F(TrackDatabaseTest, UnreadableRecordsAreSkippedAndKeptBesideBeforeARewrite) {
    TTrackRec nanDate = MakeTrack("nan", 3);
    nanDate.TrackDate = std::nan("");
    TTrackRec unterminated = MakeTrack("long", 4);
    std::fill(std::begin(unterminated.TrackName), std::end(unterminated.TrackName), 'n');
    const TTrackRec unknownStatus = MakeTrack("x", 2, -1, "", 0, 7);
    const TTrackRec hill = MakeTrack("hill", 1);
    const TTrackRec dune = MakeTrack("dune", 2);
    const std::string tail(100, '\x77');
    struct Case {
        std::string name;
        std::string bytes;
        std::vector<TTrackRec> good;
        std::size_t skipped;
        std::string unreadable;
    };
    const std::vector<Case> cases = {
        {"a text file", std::string(700, 'x'), {}, 3, std::string(700, 'x')},
        {"an unknown status between good records",
         DatabaseBytes({hill, unknownStatus, dune}),
         {hill, dune},
         1,
         DatabaseBytes({unknownStatus})},
        {"a text without its end, a date that is no number, a part record",
         DatabaseBytes({unterminated, hill, nanDate}) + tail,
         {hill},
         3,
         DatabaseBytes({unterminated, nanDate}) + tail},
    };
    const std::string keptAs = prefix.Places().DatabaseFile() + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(prefix.App("NATIONAL.DAT.damaged"));
        WriteText(DatFile(), c.bytes);

        const TTrackDatabase::TContent content = Database().Load();
        EXPECT_EQ(DatabaseBytes(c.good), DatabaseBytes(content.Recs));
        EXPECT_EQ(c.skipped, content.Skipped);
        EXPECT_EQ(c.unreadable, content.Unreadable);
        EXPECT_EQ(c.bytes, ReadText(DatFile()));
        EXPECT_FALSE(std::filesystem::exists(prefix.App("NATIONAL.DAT.damaged")));

        EXPECT_EQ(keptAs, Database().KeepUnreadable(content));
        EXPECT_EQ(keptAs, Database().KeepUnreadable(Database().Load()));
        EXPECT_EQ(c.unreadable, ReadText(prefix.App("NATIONAL.DAT.damaged")));
        EXPECT_FALSE(std::filesystem::exists(prefix.App("NATIONAL.DAT.damaged.1")));

        Database().Rewrite(content.Recs);
        EXPECT_EQ(DatabaseBytes(c.good), ReadText(DatFile()));
        EXPECT_EQ(0u, Database().Load().Skipped);
    }

    // Other damage later: a removal keeps it under the next free name and leaves the first side file be.
    const std::string first = ReadText(prefix.App("NATIONAL.DAT.damaged"));
    WriteText(DatFile(), DatabaseBytes({hill, unknownStatus, dune, unknownStatus}));
    EXPECT_TRUE(Database().RemoveTrackRecord(dune));
    EXPECT_EQ(DatabaseBytes({hill}), ReadText(DatFile()));
    EXPECT_EQ(first, ReadText(prefix.App("NATIONAL.DAT.damaged")));
    EXPECT_EQ(DatabaseBytes({unknownStatus, unknownStatus}), ReadText(prefix.App("NATIONAL.DAT.damaged.1")));
}

// Hundreds of records with bad ones far apart and a part record at the end read the same whether into new
// memory or into the memory of records read before (a rebuild reads into the last one's).
TEST_F(TrackDatabaseTest, ReadingIntoMemoryUsedBeforeGivesTheFileAlone) {
    TTrackRec nanDate = MakeTrack("nan", 3);
    nanDate.TrackDate = std::nan("");
    const TTrackRec unknownStatus = MakeTrack("x", 2, -1, "", 0, 7);
    std::vector<TTrackRec> many;
    for (int i = 0; i < 600; ++i) {
        many.push_back(MakeTrack("t" + std::to_string(i), i + 1));
    }
    std::vector<TTrackRec> withBad = many;
    withBad.insert(withBad.begin() + 500, unknownStatus);
    withBad.insert(withBad.begin() + 3, nanDate);
    const std::string tail(100, '\x77');
    WriteText(DatFile(), DatabaseBytes(withBad) + tail);

    for (const std::size_t before : {0, 5, 700}) {
        SCOPED_TRACE(before);
        const TTrackDatabase::TContent content =
            Database().Load(std::vector<TTrackRec>(before, MakeTrack("dune", 2)));
        EXPECT_EQ(DatabaseBytes(many), DatabaseBytes(content.Recs));
        EXPECT_EQ(3u, content.Skipped);
        EXPECT_EQ(DatabaseBytes({nanDate, unknownStatus}) + tail, content.Unreadable);
        EXPECT_TRUE(content.Found);
    }
}

TEST_F(TrackDatabaseTest, UpdateOverwritesOnlyTheFirstMatchInPlace) {
    const std::string tail(30, '\x55');
    WriteText(DatFile(), DatabaseBytes({MakeTrack("other", 5), WithReservedBytes(MakeTrack("track1", 5), 1),
                                        MakeTrack("TRACK1", 5), MakeTrack("track1", 6)}) +
                             tail);

    const TTrackRec update = MakeTrack("Track1", 5, 17, "Hill Climb", 0, tsBackedUp);
    EXPECT_TRUE(Database().UpdateTrackRecord(update));

    // All 240 bytes of the given record replace the first match, its reserved bytes included; the second
    // match, the other checksum and the tail stay as they were.
    EXPECT_EQ(DatabaseBytes({MakeTrack("other", 5), update, MakeTrack("TRACK1", 5), MakeTrack("track1", 6)}) +
                  tail,
              ReadText(DatFile()));
}

TEST_F(TrackDatabaseTest, UpdateWithoutAMatchChangesNothing) {
    EXPECT_FALSE(Database().UpdateTrackRecord(MakeTrack("track1", 5)));
    EXPECT_FALSE(std::filesystem::exists(DatFile()));

    const std::string content = DatabaseBytes({MakeTrack("track1", 6)});
    WriteText(DatFile(), content);
    EXPECT_FALSE(Database().UpdateTrackRecord(MakeTrack("track1", 5)));
    EXPECT_EQ(content, ReadText(DatFile()));
}

TEST_F(TrackDatabaseTest, RemoveDropsEveryMatchAndKeepsTheOrderOfTheRest) {
    const TTrackRec kept1 = WithReservedBytes(MakeTrack("a", 5), 9);
    const TTrackRec kept2 = MakeTrack("track1", 6);
    const TTrackRec kept3 = MakeTrack("b", 5);
    WriteText(DatFile(),
              DatabaseBytes({kept1, MakeTrack("track1", 5), kept2, MakeTrack("TRACK1", 5, 3), kept3}) + "x");

    EXPECT_TRUE(Database().RemoveTrackRecord(MakeTrack("Track1", 5)));
    EXPECT_EQ(DatabaseBytes({kept1, kept2, kept3}), ReadText(DatFile()));
}

TEST_F(TrackDatabaseTest, RemoveWithoutAMatchLeavesTheContentAndMakesAMissingFile) {
    EXPECT_FALSE(Database().RemoveTrackRecord(MakeTrack("track1", 5)));
    EXPECT_EQ("", ReadText(DatFile()));

    const std::string content = DatabaseBytes({MakeTrack("track1", 6), MakeTrack("track2", 5)});
    WriteText(DatFile(), content);
    EXPECT_FALSE(Database().RemoveTrackRecord(MakeTrack("track1", 5)));
    EXPECT_EQ(content, ReadText(DatFile()));
}

TEST_F(TrackDatabaseTest, AFailedRewriteKeepsTheOldContentWhole) {
    if (!test::ReadOnlyFoldersHold()) {
        GTEST_SKIP() << "folders here cannot be made read-only";
    }
    const std::string content = DatabaseBytes({MakeTrack("track1", 6), MakeTrack("track2", 5)});
    WriteText(DatFile(), content);
    namespace fs = std::filesystem;
    fs::permissions(prefix.App(""), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    EXPECT_THROW(Database().Rewrite({MakeTrack("new", 1)}), platform::EFileError);
    EXPECT_THROW(Database().RemoveTrackRecord(MakeTrack("track1", 6)), platform::EFileError);
    EXPECT_EQ(content, ReadText(DatFile()));
}

TEST_F(TrackDatabaseTest, AReadOnlyDatabaseIsMadeWritableBeforeItIsRewritten) {
    WriteText(DatFile(), DatabaseBytes({MakeTrack("track1", 6)}));
    ASSERT_TRUE(prefix.Files().SetReadOnly(DatFile().string()));

    EXPECT_TRUE(Database().UpdateTrackRecord(MakeTrack("track1", 6, 4, "Four")));
    EXPECT_EQ(DatabaseBytes({MakeTrack("track1", 6, 4, "Four")}), ReadText(DatFile()));
}

#ifndef _WIN32
// The program killed at any moment while it rewrites a large database: the next read finds one whole
// generation of records and nothing half-written beside the file.
TEST_F(TrackDatabaseTest, AKillAtAnyMomentLeavesAWholeDatabase) {
    constexpr std::size_t kRecords = 12000;
    auto generation = [](std::int32_t code) {
        std::vector<TTrackRec> recs;
        recs.reserve(kRecords);
        for (std::size_t i = 0; i < kRecords; ++i) {
            recs.push_back(MakeTrack("t" + std::to_string(i), static_cast<std::uint32_t>(i), code));
        }
        return recs;
    };
    Database().Rewrite(generation(0));
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int32_t code = 1;; ++code) {
                Database().Rewrite(generation(code));
            }
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::vector<TTrackRec> recs = Database().Read();
        ASSERT_EQ(kRecords, recs.size()) << "round " << round;
        for (const TTrackRec& rec : recs) {
            ASSERT_EQ(recs[0].TrackCode, rec.TrackCode) << "round " << round;
        }
        for (const auto& entry : std::filesystem::directory_iterator(DatFile().parent_path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with("."))
                << entry.path().filename() << " left after round " << round;
        }
    }
}
#endif

} // namespace
} // namespace zvr
