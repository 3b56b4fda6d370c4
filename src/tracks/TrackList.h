#pragma once

#include "tracks/TrackRec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zvr {

// The numbers of records per status in the database last loaded, whatever the filter boxes show.
struct TTrackCounts {
    std::int32_t InstalledCount = 0;
    std::int32_t BackupCount = 0;
    std::int32_t DeletedCount = 0;
};

// Which statuses the list shows: the boxes cbInstCnt, cbBackCnt and cbDelCnt.
struct TTrackFilter {
    bool Installed = true;
    bool BackedUp = true;
    bool Deleted = true;

    // Whether the list shows a record of that status; one of a status listed nowhere never.
    bool Shows(std::int32_t status) const;
};

// One entry of lbTrackList: its text orders the list, its record is copied into the entry's TTrackObj.
struct TTrackListEntry {
    std::string Key;
    TTrackRec Rec;
};

struct TTrackListing {
    TTrackCounts Counts;
    std::vector<TTrackListEntry> Entries; // in the list's order
};

// The sort key: status, then the site's name, or "zzzz" and the file name for a track the site has not
// named, so that named tracks come first within a status.
std::string TrackSortKey(const TTrackRec& rec);
// The key of an installed track the chosen members also have; it sorts before every status.
std::string CommonTrackSortKey(const TTrackRec& rec);

// The list's order: keys compared as the list box compares them (without regard to case, by the locale's
// collation); entries with equal keys keep their order.
bool TrackEntryBefore(const TTrackListEntry& a, const TTrackListEntry& b);

// Counts every record by status and keeps the entries the filter lets through, sorted. A record of any
// other status is counted nowhere and never listed.
TTrackListing ListTracks(const std::vector<TTrackRec>& recs, const TTrackFilter& filter);

// ListTracks that keeps the order it made for the records it was last given. Collating the keys and
// sorting are most of a listing, and a filter box's click lists the same records again with other boxes
// (its rebuild mostly finds nothing to change): with records the same byte for byte as the last ones, the
// order made then is only filtered. Any other records, a single byte apart, are ordered anew.
class TTrackOrder {
  public:
    TTrackListing List(const std::vector<TTrackRec>& recs, const TTrackFilter& filter);
    // The same without copies: each entry the filter lets through, in the list's order, goes to add with
    // its key and its record in recs; returns the counts.
    TTrackCounts List(const std::vector<TTrackRec>& recs, const TTrackFilter& filter,
                      const std::function<void(const std::string& key, const TTrackRec& rec)>& add);

  private:
    // Sorts every listed record, whatever the filter; filtering the result keeps the order that sorting
    // the shown ones alone gives, equal keys in file order either way.
    void Order(const std::vector<TTrackRec>& recs);

    std::vector<TTrackRec> recs_;
    // recs_'s listed records in the list's order: their index and key.
    std::vector<std::pair<std::size_t, std::string>> order_;
};

} // namespace zvr
