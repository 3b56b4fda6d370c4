#pragma once

#include "league-site/SqliteDb.h"

#include <optional>
#include <string>

namespace zvr {

// The member the demo logs on with: the sample game's profile name and a known password.
struct DemoLogOn {
    std::string Name;
    std::string Password;
};

// A new league knows the sample tracks by number (SampleTracks.h), so the recorder's track rebuild names
// the sample game's tracks. Does nothing when the league has tracks already.
void SeedLeagueTracks(SqliteDb& db);

// A new league's demo: the member Speedy (password "demo"), and two further members, Rocket and
// Mudslinger, who have published national track lists and set a few times on the sample tracks, so the
// demo's rank, active members and common tracks have someone to compare with (their passwords are random
// and not shown). Does nothing, and gives nothing, when the league has members already.
std::optional<DemoLogOn> SeedDemoMembers(SqliteDb& db);

} // namespace zvr
