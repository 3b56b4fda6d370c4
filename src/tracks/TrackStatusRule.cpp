#include "tracks/TrackStatusRule.h"

#include <cmath>

namespace zvr {

namespace {

constexpr const char* kExtension = ".env";

// Whether a stored date names the file's date. Dates are local time, and a date turned into local time
// with the offset of the day it was turned rather than of its own day (as Windows' FileTimeToLocalFileTime
// does, and this program's Windows build did) is an hour off for half of the year: a database written so,
// or written in summer for a file of winter, still names the same file. An hour exactly, to well within
// the two seconds dates are kept at; any other difference is another file.
bool SameDate(double stored, double fileDate) {
    constexpr double kHour = 1.0 / 24;
    constexpr double kSlack = 0.001 / 86400;
    const double apart = std::fabs(stored - fileDate);
    return stored == fileDate || std::fabs(apart - kHour) < kSlack;
}

// Whether the file exists with exactly this last-write time; nothing when it does not exist.
template <class Folder>
std::optional<bool> HasDate(const Folder& folder, const std::string& name, double date) {
    if (!folder.FileExists(name)) {
        return std::nullopt;
    }
    const std::optional<double> age = folder.FileAge(name);
    return age && SameDate(date, *age);
}

// From a listing: one look-up answers both.
std::optional<bool> HasDate(const platform::FolderIndex& folder, const std::string& name, double date) {
    const std::optional<double> age = folder.FileDate(name);
    if (!age) {
        return std::nullopt;
    }
    return SameDate(date, *age);
}

template <class Folder>
std::int32_t StatusIn(const Folder& installed, const Folder& backedUp, const std::string& name, double date) {
    if (const auto inFolder = HasDate(installed, name, date)) {
        return *inFolder ? tsInstalled : tsDeleted;
    }
    if (const auto inBackup = HasDate(backedUp, name, date)) {
        return *inBackup ? tsBackedUp : tsDeleted;
    }
    return tsDeleted;
}

// A folder of the file system asked path by path.
class PathFolder {
  public:
    PathFolder(const platform::FileSystem& files, std::string folder)
        : files_(files), folder_(std::move(folder)) {}
    bool FileExists(const std::string& name) const { return files_.FileExists(folder_ + "\\" + name); }
    std::optional<double> FileAge(const std::string& name) const {
        return files_.FileAge(folder_ + "\\" + name);
    }

  private:
    const platform::FileSystem& files_;
    std::string folder_;
};

} // namespace

std::int32_t TrackStatusOf(const platform::FileSystem& files, const TTrackPlaces& places,
                           const TTrackRec& rec) {
    return StatusIn(PathFolder(files, places.TypeFolder()), PathFolder(files, places.BackupFolder()),
                    GetTrackFile(rec) + kExtension, rec.TrackDate);
}

TTrackStatusRule::TTrackStatusRule(const platform::FileSystem& files, const TTrackPlaces& places)
    : files_(files), places_(places), installed_(files, places.TypeFolder()),
      backedUp_(files, places.BackupFolder()) {}

std::vector<std::string> TTrackStatusRule::InstalledFiles(const std::string& pattern) const {
    return installed_.ListFiles(pattern);
}

std::int32_t TTrackStatusRule::StatusOf(const TTrackRec& rec) const {
    return StatusOf(rec, GetTrackFile(rec));
}

std::int32_t TTrackStatusRule::StatusOf(const TTrackRec& rec, const std::string& trackFile) const {
    const std::string name = trackFile + kExtension;
    // A name that reaches into another folder is followed path by path, as the files would be.
    if (!platform::FolderIndex::IsPlainName(name)) {
        return TrackStatusOf(files_, places_, rec);
    }
    return StatusIn(installed_, backedUp_, name, rec.TrackDate);
}

} // namespace zvr
