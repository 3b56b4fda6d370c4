/*
 * Turns track records into sorted list entries and status counts. TTrackOrder keeps a copy of the
 * records it last sorted together with their order, so listing the same records again under a new
 * filter only filters. A new order is built only when the records differ byte for byte.
 */
#include "tracks/TrackList.h"

#include "platform/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zvr {

// The status comes first, so entries group by status. A track without a code (-1) is keyed by
// "zzzz" plus its file instead of its name, for example "1-zzzz" plus the file versus "1-Budds
// Creek".
std::string TrackSortKey(const TTrackRec& rec) {
    const std::string status = std::to_string(rec.TrackStatus);
    if (rec.TrackCode == -1) {
        return status + "-zzzz" + GetTrackFile(rec);
    }
    return status + "-" + GetTrackName(rec);
}

std::string CommonTrackSortKey(const TTrackRec& rec) {
    return "00-" + GetTrackName(rec);
}

bool TrackEntryBefore(const TTrackListEntry& a, const TTrackListEntry& b) {
    return platform::CompareTextLocale(a.Key, b.Key) < 0;
}

bool TTrackFilter::Shows(std::int32_t status) const {
    switch (status) {
    case tsInstalled:
        return Installed;
    case tsBackedUp:
        return BackedUp;
    case tsDeleted:
        return Deleted;
    default:
        return false;
    }
}

TTrackListing ListTracks(const std::vector<TTrackRec>& recs, const TTrackFilter& filter) {
    return TTrackOrder().List(recs, filter);
}

TTrackListing TTrackOrder::List(const std::vector<TTrackRec>& recs, const TTrackFilter& filter) {
    TTrackListing listing;
    listing.Counts = List(recs, filter, [&listing](const std::string& key, const TTrackRec& rec) {
        listing.Entries.push_back({key, rec});
    });
    return listing;
}

TTrackCounts TTrackOrder::List(const std::vector<TTrackRec>& recs, const TTrackFilter& filter,
                               const std::function<void(const std::string& key, const TTrackRec& rec)>& add) {
    // A change in any byte, or in the number of records, rebuilds the order. Otherwise order_'s
    // indexes still point into recs, since it equals recs_.
    if (!std::ranges::equal(recs, recs_, SameRecordBytes)) {
        Order(recs);
    }
    TTrackCounts counts;
    // The counts cover every record whatever the filter, and records of any other status are not
    // counted.
    for (const TTrackRec& rec : recs) {
        switch (rec.TrackStatus) {
        case tsInstalled:
            ++counts.InstalledCount;
            break;
        case tsBackedUp:
            ++counts.BackupCount;
            break;
        case tsDeleted:
            ++counts.DeletedCount;
            break;
        default:
            break;
        }
    }
    // The keys come out already sorted, so the filter only decides which entries are passed to
    // add.
    for (const auto& [index, key] : order_) {
        const TTrackRec& rec = recs[index];
        if (filter.Shows(rec.TrackStatus)) {
            add(key, rec);
        }
    }
    return counts;
}

void TTrackOrder::Order(const std::vector<TTrackRec>& recs) {
    recs_ = recs;
    // Each key's collation made once, so that sorting compares bytes rather than texts stage by stage at
    // every step; equal collations keep the records' order, as comparing the keys themselves would.
    std::vector<std::pair<std::string, std::size_t>> collated;
    collated.reserve(recs.size());
    std::vector<std::string> keys(recs.size());
    for (std::size_t i = 0; i < recs.size(); ++i) {
        // A record that not even the default filter shows gets no key and no place in order_, so
        // it is never listed.
        if (TTrackFilter{}.Shows(recs[i].TrackStatus)) { // listed under some filter
            keys[i] = TrackSortKey(recs[i]);
            collated.emplace_back(platform::TextLocaleSortKey(keys[i]), i);
        }
    }
    // Pairs compare by collation and then by index, so equal collations keep the records' order.
    std::sort(collated.begin(), collated.end());
    order_.clear();
    order_.reserve(collated.size());
    for (const auto& [collation, index] : collated) {
        // Each index occurs once in collated, so moving its key out of keys is done only once.
        order_.emplace_back(index, std::move(keys[index]));
    }
}

} // namespace zvr
