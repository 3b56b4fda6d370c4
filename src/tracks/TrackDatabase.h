#pragma once

#include "platform/FileSystem.h"
#include "tracks/TrackRec.h"

#include <string>
#include <vector>

namespace zvr {

// One track database file: a plain sequence of 240-byte TTrackRec records in the order they were written, no
// header, no trailer. Every operation opens the file, does its work and lets go of it again; nothing is
// cached. Failures to open, read or write raise platform::EFileError and end the operation under way.
class TTrackDatabase {
  public:
    TTrackDatabase(const platform::FileSystem& files, std::string path);

    const std::string& Path() const { return path_; }

    // What Load found: the readable records in file order, and the blocks that were none.
    struct TContent {
        std::vector<TTrackRec> Recs;
        std::size_t Skipped = 0; // 240-byte blocks that are no track record, a part block at the end as one
        std::string Unreadable;  // their bytes, in file order
        bool Found = false;      // the file was there
    };

    // Every track record in file order; a missing file is an empty database. A block that is no track
    // record (IsTrackRecord: an unknown status, a text without its end, a date that is no number) and a
    // part record at the end are skipped: one damaged record costs only itself. Reading changes nothing
    // but what a broken-off write left beside the file, which goes first.
    TContent Load() const;
    // The same with the records read into room's memory: a long database read again and again (a filter
    // box's click) then takes no new memory each time, which under Wine costs more than the reading.
    TContent Load(std::vector<TTrackRec> room) const;
    // Load's records alone.
    std::vector<TTrackRec> Read() const;

    // Keeps content.Unreadable beside the file before a rewrite drops it: as <file>.damaged, or the next
    // free .damaged.1, ... (platform::KeepBesideOnce: the same bytes already kept are not kept again, and
    // an earlier side file is never overwritten). The side file's name; empty when nothing was skipped.
    // Raises platform::EFileError when the side file cannot be written, so the rewrite that would lose
    // the bytes does not happen.
    std::string KeepUnreadable(const TContent& content) const;

    // Replaces the whole content with these records. The new content is written beside the file and then
    // put in its place, so a failed write leaves the old content whole.
    void Rewrite(const std::vector<TTrackRec>& recs) const;

    // Overwrites the first record that matches rec (TrackRecMatches) with all 240 bytes of rec; the other
    // bytes of the file stay as they are. The changed content is put in place as Rewrite does, so a failed
    // write cannot leave a half-written record. False, and nothing changed, when no record matches or the
    // file is missing.
    bool UpdateTrackRecord(const TTrackRec& rec) const;

    // Drops every record that matches rec and rewrites the file with the rest, in their order; the file is
    // rewritten (or made, empty) also when nothing matched, its unreadable records kept aside first
    // (KeepUnreadable). True when a record was dropped.
    bool RemoveTrackRecord(const TTrackRec& rec) const;

  private:
    void Replace(const std::string& bytes) const;

    const platform::FileSystem& files_;
    std::string path_;
};

} // namespace zvr
