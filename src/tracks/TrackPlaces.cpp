/*
 * Builds one track type's Windows paths from the program and game folders; an installed and a
 * backed-up track file differ only by the ZVRBACK folder.
 */
#include "tracks/TrackPlaces.h"

namespace zvr {

// For example, appDir C:\Z and type NATIONAL give the database C:\Z\NATIONAL.DAT.
TTrackPlaces::TTrackPlaces(const std::string& appDir, const std::string& gameDir,
                           const std::string& typeFolder)
    : typeName_(typeFolder), databaseFile_(appDir + "\\" + typeFolder + ".DAT"),
      typeFolder_(gameDir + "\\TERAFORM\\" + typeFolder) {}

std::string TTrackPlaces::BackupFolder() const {
    return typeFolder_ + "\\ZVRBACK";
}

std::string TTrackPlaces::InstalledTrackFile(const std::string& trackFile) const {
    return typeFolder_ + "\\" + trackFile + ".env";
}

std::string TTrackPlaces::BackedUpTrackFile(const std::string& trackFile) const {
    return typeFolder_ + "\\ZVRBACK\\" + trackFile + ".env";
}

} // namespace zvr
