#pragma once

#include "league-site/Members.h"
#include "league-site/RaceReportForm.h"
#include "league-site/RaceReports.h"
#include "league-site/SitePaths.h"
#include "league-site/TrackTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// The HTML of the site's pages. Every text that came from outside is escaped.

// What the site knows that most pages show.
struct LeagueView {
    const SitePaths& Paths;
    const std::vector<LeagueTrack>& Tracks;
};

std::string HomePage(const LeagueView& view, const std::vector<RecentRace>& recent, std::int64_t memberCount);
std::string HelpPage(const LeagueView& view, const std::string& version);
std::string RecorderHomePage(const LeagueView& view, const std::string& version,
                             const std::vector<RecentRace>& recent);
std::string MemberInfoPage(const LeagueView& view, const Member& member,
                           const std::vector<RecentRace>& recent);
std::string TournamentInfoPage(const LeagueView& view, const Member& member, const std::string& tourCode,
                               const std::vector<RecentRace>& results);
std::string RecordingStoppedPage(const LeagueView& view, const Member& member,
                                 const std::vector<RecentRace>& recent);
std::string TrackRecordsPage(const LeagueView& view, const LeagueTrack& track, int raceType,
                             const std::vector<RecordRow>& rows);

// One posted time of a race report with where it puts the member.
struct PostedTime {
    ReportedTime Time;
    Standing Place;
};

// The answer to a race report, which the recorder keeps as a local record page: links on it are absolute
// (origin is "http://host:port").
std::string RecordPage(const LeagueView& view, const std::string& origin, const Member& member,
                       const RaceReportForm& form, const std::optional<LeagueTrack>& track,
                       std::int64_t reportId, double received, const std::vector<PostedTime>& times);

std::string ErrorPage(const LeagueView& view, const std::string& title, const std::string& message);

} // namespace zvr
