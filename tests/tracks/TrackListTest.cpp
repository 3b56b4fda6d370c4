/*
 * Checks ListTracks and TTrackOrder, which turn track records into a sorted list of keyed entries
 * plus counters per status, filtered by three show flags. A key is a status prefix and a dash,
 * then the track name; an unnamed track uses "zzzz" plus its file name, and TrackEntryBefore
 * compares two entries. The tests hold the listing to fixed keys, to a stable sort by
 * TrackEntryBefore, and, for the kept order, to a fresh listing of the same records.
 */
#include "tracks/TrackList.h"
#include "tracks/TrackPrefix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zvr {
namespace {

using test::MakeTrack;

// Reduces a listing to its keys in order, so whole listings compare as plain string vectors.
std::vector<std::string> Keys(const TTrackListing& listing) {
    std::vector<std::string> keys;
    for (const TTrackListEntry& entry : listing.Entries) {
        keys.push_back(entry.Key);
    }
    return keys;
}

// The fixture mixes all three statuses and an unknown status of 25. It includes unnamed tracks,
// one with an empty name and one named "N/A", and names starting in both letter cases.
const std::vector<TTrackRec> kTracks = {
    MakeTrack("zeta", 1, 7, "zebra Hills", 0, tsInstalled), MakeTrack("beta", 2, -1, "", 0, tsBackedUp),
    MakeTrack("alpha", 3, 4, "Alpine", 0, tsDeleted),       MakeTrack("Aaa", 4, -1, "N/A", 0, tsInstalled),
    MakeTrack("moon", 5, 9, "Moon", 0, tsBackedUp),         MakeTrack("odd", 6, 3, "Odd", 0, 25),
    MakeTrack("able", 7, 2, "able Creek", 0, tsInstalled),
};

TEST(TrackList, InstalledThenBackedUpThenDeletedNamedBeforeUnnamed) {
    // The expected keys show the prefixes 10, 20 and 30 for installed, backed up and deleted. Both
    // "N/A" and an empty name fall back to "zzzz" plus the file name, and the status-25 record
    // gets no entry. Within a prefix, "able Creek" sorts before "zebra Hills" whatever the case of
    // the first letter.
    const TTrackListing listing = ListTracks(kTracks, TTrackFilter{});
    EXPECT_EQ((std::vector<std::string>{"10-able Creek", "10-zebra Hills", "10-zzzzAaa", "20-Moon",
                                        "20-zzzzbeta", "30-Alpine"}),
              Keys(listing));
    // The entry carries its record, so the file name can be read back from the first key's track.
    EXPECT_EQ("able", GetTrackFile(listing.Entries[0].Rec));
    EXPECT_EQ(3, listing.Counts.InstalledCount);
    EXPECT_EQ(2, listing.Counts.BackupCount);
    EXPECT_EQ(1, listing.Counts.DeletedCount); // the record of status 25 is counted nowhere
}

TEST(TrackList, FiltersHideEntriesButLeaveTheCounters) {
    struct Case {
        TTrackFilter filter;
        std::vector<std::string> keys;
    };
    // The filter fields run installed, backed up, deleted, as the cases show. Hiding all three
    // leaves an empty list while the counters still read 3, 2 and 1.
    const Case cases[] = {
        {{false, false, false}, {}},
        {{true, false, false}, {"10-able Creek", "10-zebra Hills", "10-zzzzAaa"}},
        {{false, true, true}, {"20-Moon", "20-zzzzbeta", "30-Alpine"}},
    };
    for (const Case& c : cases) {
        const TTrackListing listing = ListTracks(kTracks, c.filter);
        EXPECT_EQ(c.keys, Keys(listing));
        EXPECT_EQ(3, listing.Counts.InstalledCount);
        EXPECT_EQ(2, listing.Counts.BackupCount);
        EXPECT_EQ(1, listing.Counts.DeletedCount);
    }
}

TEST(TrackList, CommonInstalledTracksSortBeforeEverything) {
    // CommonTrackSortKey gives the "00" prefix. A "z" name therefore still sorts ahead of the
    // "10-able Creek" entry.
    TTrackListEntry common{CommonTrackSortKey(kTracks[0]), kTracks[0]};
    TTrackListEntry first{TrackSortKey(kTracks[6]), kTracks[6]};
    EXPECT_EQ("00-zebra Hills", common.Key);
    EXPECT_TRUE(TrackEntryBefore(common, first));
    EXPECT_FALSE(TrackEntryBefore(first, common));
}

TEST(TrackList, NoRecordsNoEntries) {
    // No records gives no entries and zero in all three counters.
    const TTrackListing listing = ListTracks({}, TTrackFilter{});
    EXPECT_TRUE(listing.Entries.empty());
    EXPECT_EQ(0, listing.Counts.InstalledCount + listing.Counts.BackupCount + listing.Counts.DeletedCount);
}

// Sorting by collation keys must give the order the list box compares in, equal keys in file order.
TEST(TrackList, OrderIsTheListBoxComparisonsWithEqualKeysInFileOrder) {
    // ANSI texts: case, accents, ligatures, superscripts, hyphens and apostrophes that count last, blanks.
    const std::vector<std::string> names = {
        "Mesa",
        "mesa",
        "MESA",
        "M\xE9sa",
        "mesa 2",
        "Mesa-2",
        "co-op",
        "coop",
        "Co'op",
        "Zion",
        "zion",
        "\xC6r\xF8",
        "aero",
        "A\xE9ro",
        "stra\xDF"
        "e",
        "strasse",
        "1st Hill",
        "_under",
        "~tilde",
        "",
        "N/A",
        "b\xE9ta",
        "BETA",
        "beta",
        "a  b",
        "a b",
        "A B",
        "\xFEorn",
        "z",
        "\xB2nd",
        "2nd",
        "x.y",
        "x-y",
    };
    // Each name is used three times, for three times as many records as names. The status changes
    // every seven records and cycles through installed, backed up and deleted, so equal names meet
    // different statuses. The adjacent literals in the name list join into one name.
    std::vector<TTrackRec> recs;
    const std::int32_t statuses[] = {tsInstalled, tsBackedUp, tsDeleted};
    for (std::size_t i = 0; i < names.size() * 3; ++i) {
        const std::string& name = names[i % names.size()];
        // Every third track still without a number: listed by its file name.
        const std::int32_t code = i % 3 == 1 ? -1 : static_cast<std::int32_t>(i + 1);
        recs.push_back(
            MakeTrack("f" + name, static_cast<std::uint32_t>(i), code, name, 0, statuses[(i / 7) % 3]));
    }

    const TTrackListing listing = ListTracks(recs, TTrackFilter{});
    std::vector<TTrackListEntry> expected;
    for (const TTrackRec& rec : recs) {
        expected.push_back({TrackSortKey(rec), rec});
    }
    // The stable sort keeps records with equal keys in input order, which is the order the listing
    // must reproduce.
    std::stable_sort(expected.begin(), expected.end(), TrackEntryBefore);

    ASSERT_EQ(listing.Entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(listing.Entries[i].Key, expected[i].Key) << "entry " << i;
        // The keys alone cannot tell equal-keyed records apart, so the unique checksum checks that
        // they appear in file order.
        EXPECT_EQ(listing.Entries[i].Rec.TrackCrc, expected[i].Rec.TrackCrc) << "entry " << i;
    }
}

// A kept order serves the same records listed again, whatever the boxes, and never records that differ from
// them: each listing equals a fresh one.
TEST(TrackList, KeptOrderListsLikeAFreshListingOfWhateverRecordsItIsGiven) {
    // Each helper takes the records by value and returns a changed copy, so kTracks itself never
    // changes between cases.
    auto renamed = [](std::vector<TTrackRec> recs, std::size_t at, const std::string& name) {
        SetTrackName(recs[at], name);
        return recs;
    };
    auto withStatus = [](std::vector<TTrackRec> recs, std::size_t at, std::int32_t status) {
        recs[at].TrackStatus = status;
        return recs;
    };
    auto dated = [](std::vector<TTrackRec> recs, std::size_t at) {
        recs[at].TrackDate += 1;
        return recs;
    };
    std::vector<TTrackRec> more = kTracks;
    // Adds a ninth, installed and named track to the seven of the fixture.
    more.push_back(MakeTrack("aardvark", 8, 5, "Aardvark Pass", 0, tsInstalled));
    struct Case {
        const char* what;
        std::vector<TTrackRec> recs;
        TTrackFilter filter;
    };
    const Case cases[] = {
        {"first listing, deleted hidden", kTracks, {true, true, false}},
        {"same records, installed hidden", kTracks, {false, true, true}},
        {"same records, all shown", kTracks, {}},
        {"a track renamed to the front", renamed(kTracks, 0, "Aaron Hills"), {}},
        {"same again, backed up hidden", renamed(kTracks, 0, "Aaron Hills"), {true, false, true}},
        {"a track's status changed", withStatus(kTracks, 2, tsInstalled), {}},
        {"a status nothing lists", withStatus(kTracks, 6, 0), {}},
        {"only a date changed", dated(kTracks, 4), {}},
        {"a track more", more, {true, false, true}},
        {"no tracks", {}, {}},
        {"the first records again", kTracks, {}},
    };
    // One TTrackOrder serves every case in turn. Each listing therefore follows the state the
    // previous case left, through renames, status changes, an empty list and back to the first
    // records.
    TTrackOrder order;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TTrackListing kept = order.List(c.recs, c.filter);
        const TTrackListing fresh = ListTracks(c.recs, c.filter);
        EXPECT_EQ(Keys(fresh), Keys(kept));
        ASSERT_EQ(fresh.Entries.size(), kept.Entries.size());
        for (std::size_t i = 0; i < fresh.Entries.size(); ++i) {
            // Whole records are compared, not just keys. In "only a date changed" the keys match a
            // fresh listing, so only these bytes show whether the new date came through.
            EXPECT_TRUE(SameRecordBytes(fresh.Entries[i].Rec, kept.Entries[i].Rec)) << "entry " << i;
        }
        EXPECT_EQ(fresh.Counts.InstalledCount, kept.Counts.InstalledCount);
        EXPECT_EQ(fresh.Counts.BackupCount, kept.Counts.BackupCount);
        EXPECT_EQ(fresh.Counts.DeletedCount, kept.Counts.DeletedCount);
    }
}

} // namespace
} // namespace zvr
