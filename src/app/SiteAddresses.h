#pragma once

#include <string>

namespace zvr {

// The league site's addresses: the base address followed directly by a page name. The base address comes
// from the build (CMake cache variable ZVR_SITE_BASE) unless the caller gives another; the base address,
// the page names and the record page name are held base64-encoded in the program.
//
// Page names (what a league site must serve below its base address):
//   help            start page of the Help panel's browser
//   recorder        start page of the Recorder panel's browser
//   report          race report (POST)
//   tournament      tournament page shown when recording starts with a tournament code
//   member          member page shown when recording starts without one
//   stopped         page shown when recording stops
//   common-tracks   common tracks query (POST)
//   track-list      track list publication (POST)
//   track-info      track lookup (POST)
//   track-records   a track's online records, opened in the user's browser
// Record page name: "zvrrecords.htm" (its stem "zvrrecords" starts every archived record page's name).
struct TSiteAddresses {
    std::string Base;
    std::string HelpPage;
    std::string RecorderHomePage;
    std::string RaceReportPage;
    std::string TournamentInfoPage;
    std::string MemberInfoPage;
    std::string RecordingStoppedPage;
    std::string CommonTracksPage;
    std::string TrackListPage;
    std::string TrackInfoPage;
    std::string TrackRecordsPage;
    std::string RecordPageName;
};

// baseOverride empty: the base address built into the program.
TSiteAddresses DecodeSiteAddresses(const std::string& baseOverride);

} // namespace zvr
