#pragma once

#include "platform/FileSystem.h"
#include "tracks/TrackPlaces.h"
#include "tracks/TrackRec.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zvr::test {

// A throw-away Wine-style prefix with the game at C:\Games\MCM2 (reached through dosdevices/c:), its
// TERAFORM\NATIONAL and TERAFORM\SX folders, and a program folder beside it for the track databases.
class TrackPrefix {
  public:
    TrackPrefix();
    ~TrackPrefix();
    TrackPrefix(const TrackPrefix&) = delete;
    TrackPrefix& operator=(const TrackPrefix&) = delete;

    static std::string GameDir() { return "C:\\Games\\MCM2"; }
    std::string AppDir() const { return appDir_.string(); }
    TTrackPlaces Places(const std::string& type = "NATIONAL") const { return {AppDir(), GameDir(), type}; }

    // Host path of a path below the game folder, written with "/".
    std::filesystem::path Game(const std::string& relative) const;
    std::filesystem::path App(const std::string& name) const { return appDir_ / name; }

    // A file below the game folder with the given content and, when date is not 0, that last-write time
    // (an OLE date; the file system keeps it at two-second resolution).
    void WriteGameFile(const std::string& relative, const std::string& content, double date = 0) const;

    const platform::FileSystem& Files() const { return files_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path appDir_;
    platform::FileSystem files_;
};

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);

// A record as the scan would make it for a file name, with the given fields.
TTrackRec MakeTrack(const std::string& trackFile, std::uint32_t crc, std::int32_t code = -1,
                    const std::string& name = "", double date = 0, std::int32_t status = tsInstalled);

// The bytes of a database file holding these records.
std::string DatabaseBytes(const std::vector<TTrackRec>& recs);

} // namespace zvr::test
