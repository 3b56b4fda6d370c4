#pragma once

#include "league-site/SqliteDb.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zvr {

// A member who has published a track list: who the track-list page names to the others.
struct ActiveMember {
    std::int64_t Id = 0;
    std::string Name; // UTF-8
    std::int64_t TrackCount = 0;
    double Published = 0; // Unix time
};

// The track lists members publish from their track managers: the numbers of their installed national
// tracks. A new list replaces the member's last one.
class PublishedLists {
  public:
    // Members shown at most, the most recent publishers first.
    static constexpr int MaxActiveMembers = 200;

    explicit PublishedLists(SqliteDb& db);

    void Publish(std::int64_t memberId, const std::vector<std::int32_t>& codes, const std::string& listText,
                 double now);

    // Everyone with a published list but the asking member, the latest publication first.
    std::vector<ActiveMember> ActiveMembers(std::int64_t exceptId);

    // The tracks of the given type in the asking member's list and in the list of every one of the others
    // (a member without a list shares nothing), in ascending order. Numbers the league does not know have
    // no type and are left out.
    std::vector<std::int32_t> CommonTracks(std::int64_t memberId, const std::vector<std::int64_t>& others,
                                           const std::string& type);

    std::vector<std::int32_t> ListOf(std::int64_t memberId);

  private:
    SqliteDb& db_;
};

} // namespace zvr
