#include "tracks/TrackList.h"

#include "platform/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zvr {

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

TTrackListing ListTracks(const std::vector<TTrackRec>& recs, const TTrackFilter& filter) {
    TTrackListing listing;
    for (const TTrackRec& rec : recs) {
        bool shown = false;
        switch (rec.TrackStatus) {
        case tsInstalled:
            ++listing.Counts.InstalledCount;
            shown = filter.Installed;
            break;
        case tsBackedUp:
            ++listing.Counts.BackupCount;
            shown = filter.BackedUp;
            break;
        case tsDeleted:
            ++listing.Counts.DeletedCount;
            shown = filter.Deleted;
            break;
        default:
            break;
        }
        if (shown) {
            listing.Entries.push_back({TrackSortKey(rec), rec});
        }
    }
    // Each key's collation made once, so that sorting compares bytes rather than texts stage by stage at
    // every step; equal collations keep the records' order, as comparing the keys themselves would.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(listing.Entries.size());
    for (std::size_t i = 0; i < listing.Entries.size(); ++i) {
        order.emplace_back(platform::TextLocaleSortKey(listing.Entries[i].Key), i);
    }
    std::sort(order.begin(), order.end());
    std::vector<TTrackListEntry> sorted;
    sorted.reserve(order.size());
    for (const auto& [collation, index] : order) {
        sorted.push_back(std::move(listing.Entries[index]));
    }
    listing.Entries = std::move(sorted);
    return listing;
}

} // namespace zvr
