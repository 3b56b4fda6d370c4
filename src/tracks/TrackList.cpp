#include "tracks/TrackList.h"

#include "platform/Text.h"

#include <algorithm>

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
    std::stable_sort(listing.Entries.begin(), listing.Entries.end(), TrackEntryBefore);
    return listing;
}

} // namespace zvr
