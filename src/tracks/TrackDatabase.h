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

    // Every full record in file order; a missing file is an empty database and a partial record at the end
    // is left out. A full record that is no track record (IsTrackRecord) raises ETrackError: the file is
    // something else, and an empty list would hide that (and a rebuild would overwrite it). What a broken-off
    // write left beside the file goes first.
    std::vector<TTrackRec> Read() const;

    // Replaces the whole content with these records. The new content is written beside the file and then
    // put in its place, so a failed write leaves the old content whole.
    void Rewrite(const std::vector<TTrackRec>& recs) const;

    // Overwrites the first record that matches rec (TrackRecMatches) with all 240 bytes of rec; the other
    // bytes of the file stay as they are. The changed content is put in place as Rewrite does, so a failed
    // write cannot leave a half-written record. False, and nothing changed, when no record matches or the
    // file is missing.
    bool UpdateTrackRecord(const TTrackRec& rec) const;

    // Drops every record that matches rec and rewrites the file with the rest, in their order; the file is
    // rewritten (or made, empty) also when nothing matched. True when a record was dropped.
    bool RemoveTrackRecord(const TTrackRec& rec) const;

  private:
    void Replace(const std::string& bytes) const;

    const platform::FileSystem& files_;
    std::string path_;
};

} // namespace zvr
