#pragma once

#include <string>

namespace zvr {

// Where the files of one track type live: the game's type folder GameDir\TERAFORM\<type>, its backup folder
// ZVRBACK, and the type's database file AppDir\<type>.DAT. Paths are the program's (Windows) paths; the
// extension is written ".env", which names the file whatever its case on disk.
class TTrackPlaces {
  public:
    TTrackPlaces(const std::string& appDir, const std::string& gameDir, const std::string& typeFolder);

    const std::string& TypeName() const { return typeName_; }
    const std::string& DatabaseFile() const { return databaseFile_; }
    const std::string& TypeFolder() const { return typeFolder_; }
    std::string BackupFolder() const;
    std::string InstalledTrackFile(const std::string& trackFile) const;
    std::string BackedUpTrackFile(const std::string& trackFile) const;

  private:
    std::string typeName_;
    std::string databaseFile_;
    std::string typeFolder_;
};

} // namespace zvr
