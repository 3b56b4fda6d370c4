#include "tracks/TrackRebuild.h"

#include "net/FileChecksum.h"
#include "platform/Text.h"
#include "tracks/TrackDatabase.h"
#include "tracks/TrackError.h"
#include "tracks/TrackMessages.h"
#include "tracks/TrackStatusRule.h"

#include <algorithm>
#include <unordered_map>

namespace zvr {

namespace {

constexpr std::size_t kExtensionLength = 4; // ".ENV"

// The track file of a .ENV file's name: the name without its extension.
std::string TrackFileOf(const std::string& fileName) {
    return fileName.substr(0, fileName.size() - std::min(fileName.size(), kExtensionLength));
}

// The key under which SameTrackFile finds a name.
std::string MatchKey(const std::string& name) {
    return platform::UpperCaseAscii(name);
}

} // namespace

TTrackRebuild::TTrackRebuild(TTrackRebuildParts parts) : parts_(std::move(parts)) {}

int TTrackRebuild::Rebuild(const TTrackPlaces& places, bool askSite, std::vector<TTrackRec> room) {
    parts_.ShowStatus(texts::tracks::kRebuildStarted.Reveal(), TSeverity::Information);
    const std::string backupFolder = places.BackupFolder();
    if (!parts_.Files.DirectoryExists(backupFolder) && !parts_.Files.CreateDirectory(backupFolder)) {
        throw ETrackError(texts::tracks::kBackupFolderNotMade.Reveal() + backupFolder);
    }

    const TTrackDatabase database(parts_.Files, places.DatabaseFile());
    TTrackDatabase::TContent content = database.Load(std::move(room));
    // The database written at the end holds the good records only, a whole database again; what it
    // leaves out is kept beside it first.
    if (content.Skipped > 0) {
        parts_.ShowStatus(SkippedRecordsText(content.Skipped, database.KeepUnreadable(content)),
                          TSeverity::Warning);
    }
    // Whether the database would be written other than it is: a rebuild that finds nothing new and no
    // status changed (what a filter box's reload mostly is) leaves it as it is.
    bool changed = !content.Found || content.Skipped > 0;
    std::vector<TTrackRec> recs = std::move(content.Recs);
    // One listing of the type folder answers both the stored records' statuses and which files are there.
    const TTrackStatusRule rule(parts_.Files, places);
    const std::vector<std::string> names = rule.InstalledFiles("*.ENV");
    // Each file's name leads to the first record that has it, as a search from the front would find, or to
    // none yet. Only the folder's names are kept, so a reload that finds few files makes few entries.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::unordered_map<std::string, std::size_t> byName;
    byName.reserve(names.size());
    for (const std::string& name : names) {
        byName.emplace(MatchKey(TrackFileOf(name)), kNone);
    }
    for (std::size_t i = 0; i < recs.size(); ++i) {
        TTrackRec& rec = recs[i];
        const std::string trackFile = GetTrackFile(rec);
        const std::int32_t status = rule.StatusOf(rec, trackFile);
        changed = changed || status != rec.TrackStatus;
        rec.TrackStatus = status;
        if (!byName.empty()) {
            const auto named = byName.find(MatchKey(trackFile));
            if (named != byName.end() && named->second == kNone) {
                named->second = i;
            }
        }
    }

    int added = 0;
    if (!names.empty()) {
        const std::unique_ptr<TTrackProgress> progress = parts_.OpenProgress();
        for (const std::string& name : names) {
            if (added >= MaxAddedPerPass) {
                break;
            }
            const std::string trackFile = TrackFileOf(name);
            if (trackFile.size() > TTrackRec::TextCapacity) {
                // The record could not name the file, and a cut name would point the track's moves and
                // deletions at another file.
                parts_.ShowStatus(texts::tracks::kNameTooLong.Reveal() + name, TSeverity::Warning);
                continue;
            }
            std::size_t& known = byName.at(MatchKey(trackFile));
            if (known != kNone) {
                TTrackRec& rec = recs[known];
                progress->SetTitle("");
                progress->SetDetail("");
                parts_.ProcessMessages();
                if (askSite && rec.TrackCode == -1) {
                    const TTrackRec asked = rec;
                    AskAgain(rec, *progress);
                    changed = changed || !SameRecordBytes(asked, rec);
                }
            } else {
                recs.push_back(AddTrack(places, name, added, *progress));
                known = recs.size() - 1;
                ++added;
                changed = true;
            }
            parts_.ProcessMessages();
        }
    }

    if (changed) {
        database.Rewrite(recs);
    }
    records_ = std::move(recs);
    return added;
}

void TTrackRebuild::AskAgain(TTrackRec& rec, TTrackProgress& progress) {
    progress.SetTitle("Checking track " + GetTrackFile(rec) + " ...");
    progress.SetDetail("Updating track from server");
    parts_.ProcessMessages();
    parts_.GetTrackInfo(GetTrackFile(rec), rec.TrackCrc, rec.TrackCode, rec.TrackName);
}

TTrackRec TTrackRebuild::AddTrack(const TTrackPlaces& places, const std::string& fileName, int added,
                                  TTrackProgress& progress) {
    const std::string path = places.TypeFolder() + "\\" + fileName;
    TTrackRec rec{};
    SetTrackFile(rec, TrackFileOf(fileName));
    rec.TrackCode = -1;

    progress.SetTitle("Adding track " + GetTrackFile(rec) + " (" + std::to_string(added + 1) + ") ...");
    progress.SetDetail("Retrieving Track Code");
    parts_.ProcessMessages();
    // One opening for the date, the size and the checksum. A file gone since the listing fails here, as
    // taking its size would.
    platform::FileReader file = parts_.Files.OpenRead(path);
    rec.TrackDate = file.LastWriteTime();
    rec.TrackSize = FileSizeOf(file, path);
    rec.TrackCrc = FileCrc32(file);
    rec.TrackStatus = tsInstalled;

    progress.SetDetail("Checking with server");
    parts_.ProcessMessages();
    parts_.GetTrackInfo(GetTrackFile(rec), rec.TrackCrc, rec.TrackCode, rec.TrackName);
    return rec;
}

} // namespace zvr
