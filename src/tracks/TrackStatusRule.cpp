#include "tracks/TrackStatusRule.h"

namespace zvr {

namespace {

// Whether the file exists with exactly this last-write time; nothing when it does not exist.
std::optional<bool> HasDate(const platform::FileSystem& files, const std::string& path, double date) {
    if (!files.FileExists(path))
        return std::nullopt;
    const std::optional<double> age = files.FileAge(path);
    return age && *age == date;
}

} // namespace

std::int32_t TrackStatusOf(const platform::FileSystem& files, const TTrackPlaces& places,
                           const TTrackRec& rec) {
    const std::string trackFile = GetTrackFile(rec);
    if (const auto installed = HasDate(files, places.InstalledTrackFile(trackFile), rec.TrackDate))
        return *installed ? tsInstalled : tsDeleted;
    if (const auto backedUp = HasDate(files, places.BackedUpTrackFile(trackFile), rec.TrackDate))
        return *backedUp ? tsBackedUp : tsDeleted;
    return tsDeleted;
}

} // namespace zvr
