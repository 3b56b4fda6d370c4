#pragma once

#include "recorder/RecEntry.h"
#include "recorder/RecSnapshot.h"
#include "recorder/TrackType.h"

#include <string>
#include <vector>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// The game's per-track high-score files (TERAFORM\<type>\<stem>.hs1/.hs2/.hs3)
// and the snapshot of those that survive a deletion pass. The recorder
// deletes them all, lets the game write the file of the race just driven and
// takes the player's new row from it.
//
// File layout: an 8-byte header, then ten 20-byte TRecEntry rows. Rows a
// short file does not reach are read as empty, never as what an earlier
// file left behind.
class THighScoreFiles {
  public:
    static constexpr std::size_t HeaderSize = 8;
    // The game stores times in seconds; no race lasts eleven days, while a row
    // written over by something else reads as huge (1e30) or negative.
    static constexpr float LongestRaceTime = 1e6F;

    THighScoreFiles(platform::FileSystem& fs, std::string gameDir);

    const std::string& GameDir() const { return gameDir_; }
    void SetGameDir(std::string gameDir) { gameDir_ = std::move(gameDir); }

    // Sorted names (no folder) of the files matching a folder + mask path.
    std::vector<std::string> GetFileList(const std::string& wildcardPath) const;
    // Full paths of every *.hs? file of the six track folders.
    std::vector<std::string> GetAllRecFiles() const;
    // Deletes every high-score file it finds; returns how many it found.
    int DeleteRecFiles();
    // The high-score files of the first track folder holding any, sorted.
    TFoundRecFiles FindNewRecFiles() const;

    // Rebuilds the eighteen snapshot tables from the files now present.
    void LoadRecSnapshot();
    // Fills one table, one element per name. A file that cannot be read
    // keeps the rows it had in the last snapshot, and none of another file.
    void LoadRecTable(const std::string& type, std::vector<std::string> names, TRecTable& table);

    // The player's new row in a freshly written file, or an empty entry
    // (also for a name without a table: TRACK.hs4, a stray TRACK.hsx). A
    // found file that cannot be read raises platform::EFileError, and so
    // does a new row whose time is no possible race time (IsPossibleRaceTime):
    // such a row was not written by a race, and is reported as a damaged file.
    TRecEntry GetNewRecord(const std::string& type, const std::string& fullPath,
                           const std::string& profileName);
    // The first candidate not already held by the snapshot of fileName.
    static TRecEntry FindNewEntry(const std::string& fileName, const TRecTable& table,
                                  const std::vector<TRecEntry>& candidates);

    const TRecSnapshot& Snapshot() const { return snapshot_; }

  private:
    std::string TypeFolder(const std::string& type) const;

    platform::FileSystem& fs_;
    std::string gameDir_;
    TRecSnapshot snapshot_;
};

// A finite time from zero to THighScoreFiles::LongestRaceTime. Zero is what the
// game writes for a race left before its first lap, which the recorder
// reports as a quit race; anything negative, larger or no number at all was
// not written by a race.
bool IsPossibleRaceTime(float time);

} // namespace zvr
