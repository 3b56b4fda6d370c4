#pragma once

#include "league-site/SqliteDb.h"

namespace zvr {

// Puts the database in write-ahead-log mode (readers never wait for the writer, and a crash cannot leave
// half a report) and makes the league's tables where they are missing. Texts are stored as UTF-8.
//
//   members           name (unique without regard to ASCII case), salted password hash
//   tracks            the league's track numbers: type, file stem, CRC-32 of the .ENV, display name
//   reports           one row per race report, every field decoded (the password left out)
//   race_times        the one or two times of a report, with their race type
//   published_lists   each member's last published track list, and when
//   published_tracks  the numbers of that list, for the common-tracks query
void PrepareLeagueSchema(SqliteDb& db);

} // namespace zvr
