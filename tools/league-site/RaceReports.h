#pragma once

#include "league-site/Members.h"
#include "league-site/RaceReportForm.h"
#include "league-site/SqliteDb.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// Which results are compared with each other: one track (the league's number when the report's track file
// is one the league knows, else the track type and file stem), one race type, one bike class, and
// single-player apart from multi-player.
struct ResultGroup {
    std::optional<std::int32_t> TrackCode;
    std::string TrackType;
    std::string TrackStem;
    int RaceType = 1;
    std::int32_t BikeClass = 0;
    int Online = 2;
};

// Where a member stands in a group: the best time and its rank among the members' bests.
struct Standing {
    double Best = 0;
    int Rank = 0;   // 1 for the fastest; members with equal bests share a rank
    int Riders = 0; // members with a time in the group
};

// One member's best in a group, for the track-records page.
struct RecordRow {
    std::string Member;
    std::int32_t BikeClass = 0;
    int Online = 2;
    double Best = 0;
    double When = 0; // Unix time of the report that set it
};

// A stored race, for the lists on the site's pages.
struct RecentRace {
    std::int64_t ReportId = 0;
    std::string Member;
    double Received = 0;
    std::string TrackType;
    std::string TrackStem;
    std::optional<std::int32_t> TrackCode;
    std::int32_t BikeClass = 0;
    int Online = 2;
    std::string TourCode;
    int RaceType = 1;
    double Time = 0;
};

// The race reports the league has accepted.
class RaceReports {
  public:
    explicit RaceReports(SqliteDb& db);

    // Stores the report and its times in one transaction; returns the report's number.
    std::int64_t Store(const Member& member, const RaceReportForm& form,
                       std::optional<std::int32_t> trackCode, double now);

    Standing StandingOf(std::int64_t memberId, const ResultGroup& group);

    // Every member's best per bike class and mode on the track, fastest first within each bike class and
    // mode.
    std::vector<RecordRow> TrackRecords(std::int32_t trackCode, int raceType);

    // The latest races, newest first; only the member's or only the tournament's when given.
    std::vector<RecentRace> Recent(int limit, std::optional<std::int64_t> memberId = std::nullopt,
                                   std::optional<std::string> tourCode = std::nullopt);

    std::int64_t Count();

  private:
    SqliteDb& db_;
};

} // namespace zvr
