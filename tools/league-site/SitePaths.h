#pragma once

#include <string>

namespace zvr {

// Where the site answers: the host, port and path its base address names ("http://127.0.0.1:8077/").
struct SiteBase {
    std::string Host;
    int Port = 80;
    std::string Path = "/"; // starts and ends with "/"
};

// Reads an "http://host[:port][/path/]" address; throws std::invalid_argument for anything else.
SiteBase ParseSiteBase(const std::string& address);

// The paths of the site's pages: the base path followed by the page names the league publishes. The site
// names them itself, so the integration tests show that the recorder asks where the site answers.
struct SitePaths {
    std::string Home;
    std::string Help;
    std::string RecorderHome;
    std::string RaceReport;
    std::string TournamentInfo;
    std::string MemberInfo;
    std::string RecordingStopped;
    std::string CommonTracks;
    std::string TrackList;
    std::string TrackInfo;
    std::string TrackRecords;
};

SitePaths MakeSitePaths(const std::string& basePath);

// The track-records page of one track and race type, as the recorder opens it (plain values).
std::string TrackRecordsTarget(const SitePaths& paths, const std::string& type, int raceType, int code);

} // namespace zvr
