#pragma once

#include "league-site/Members.h"
#include "league-site/PublishedLists.h"
#include "league-site/RaceReports.h"
#include "league-site/SitePaths.h"
#include "league-site/SqliteDb.h"
#include "league-site/TrackTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace zvr {

class SiteQuery;

// One answer of the site.
struct SiteAnswer {
    int Status = 200;
    std::string ContentType;
    std::string Body;
};

// What the site answers on each page, apart from HTTP. Callers serialise the calls (one database
// connection).
//
// Pages the recorder reads (it never looks at the HTTP status, only at the body):
//   race report    an HTML record page: the posted times, the member's best on the track with that bike
//                  class and mode, and the rank among the members; the recorder keeps it as a record page
//   track-info     "N/A" for a track the league has not numbered, else "number,name"; a refused log-on or
//                  bad input gets one short line without a comma, which the recorder reads as a refusal
//   track-list     one line per other member with a published list: name ":-:" number ":-:" info
//   common-tracks  one track number per line; nothing when there is none
// Their error answers are plain text (HTML for the race report, which becomes a record page), status 400
// for bad input and 403 for a refused log-on, and nothing is stored.
//
// Pages people read: the home page, help and recorder home pages, the member, tournament and
// recording-stopped pages (in the recorder's browser, values base64 in the address) and the track-records
// page (in the user's browser, plain values).
class LeagueService {
  public:
    LeagueService(SqliteDb& db, SitePaths paths);

    const SitePaths& Paths() const { return paths_; }

    SiteAnswer Home();
    SiteAnswer Help(std::string_view target);
    SiteAnswer RecorderHome(std::string_view target);
    SiteAnswer MemberInfo(std::string_view target);
    SiteAnswer TournamentInfo(std::string_view target);
    SiteAnswer RecordingStopped(std::string_view target);
    SiteAnswer TrackRecords(std::string_view target);
    // origin: "http://host:port" as the request named it, for the record page's links back to the site.
    SiteAnswer RaceReport(std::string_view body, const std::string& origin);
    SiteAnswer TrackInfo(std::string_view body);
    SiteAnswer TrackList(std::string_view body);
    SiteAnswer CommonTracks(std::string_view body);
    SiteAnswer NotFound();
    // A body far beyond anything the recorder sends.
    SiteAnswer TooLarge();
    SiteAnswer ServerError();

  private:
    std::optional<Member> LogOn(const SiteQuery& query);
    SiteAnswer Page(int status, std::string html) const;
    SiteAnswer ErrorHtml(int status, const std::string& title, const std::string& message);
    // What a person page shows for a refused or broken log-on, or nothing when it is fine.
    std::optional<SiteAnswer> RefusedPage(const SiteQuery& query, std::optional<Member>& member);

    SqliteDb& db_;
    SitePaths paths_;
    Members members_;
    TrackTable tracks_;
    RaceReports reports_;
    PublishedLists lists_;
};

} // namespace zvr
