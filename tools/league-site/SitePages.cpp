/*
 * Builds each site page's HTML as one string and wraps it with HtmlDocument. The helpers supply
 * the shared pieces. Menu links home and help. RecentTable lists races and resolves each track
 * against the league's numbered tracks. TrackList lists those tracks with links to their records.
 * Every page takes a LeagueView for paths and tracks, and the caller passes in the races or record
 * rows it shows.
 */
#include "league-site/SitePages.h"

#include "league-site/HtmlPage.h"
#include "league-site/PageFormat.h"

namespace zvr {

namespace {

constexpr const char* kLeague = "ZVR Zozezi MCM 2 League";

// Both the address and the label are escaped, so the "&" between TrackRecordsTarget's query values
// is written as "&amp;", which a browser reads back as "&".
std::string Link(const std::string& href, const std::string& text) {
    return "<a href=\"" + HtmlEscape(href) + "\">" + HtmlEscape(text) + "</a>";
}

// Every page but the record page includes this line of links to the league home and the recorder
// help.
std::string Menu(const LeagueView& view) {
    return "<p class=\"note\">" + Link(view.Paths.Home, "League home") + " &middot; " +
           Link(view.Paths.Help, "Recorder help") + "</p>";
}

// Searches the league's tracks linearly by number; no number or an unknown one gives nullptr. The
// pointer points into view.Tracks and is valid only as long as that vector.
const LeagueTrack* FindTrack(const LeagueView& view, std::optional<std::int32_t> code) {
    if (!code) {
        return nullptr;
    }
    for (const auto& track : view.Tracks) {
        if (track.Code == *code) {
            return &track;
        }
    }
    return nullptr;
}

// The track's display name linked to its records, or its file stem when the league does not know it.
std::string TrackCell(const LeagueView& view, const std::string& type, const std::string& stem,
                      std::optional<std::int32_t> code, int raceType) {
    // Only a numbered track gets a link, because the records page is addressed by league number;
    // the link opens the records of the race's own race type.
    if (const LeagueTrack* track = FindTrack(view, code)) {
        return Link(TrackRecordsTarget(view.Paths, track->Type, raceType, track->Code), track->Name);
    }
    return HtmlEscape(stem) + " <span class=\"note\">(" + HtmlEscape(type) + ", not numbered)</span>";
}

std::string RecentTable(const LeagueView& view, const std::vector<RecentRace>& races,
                        bool showTournament = false) {
    if (races.empty()) {
        return "<p class=\"note\">No races yet.</p>";
    }
    // One flag adds the optional tournament column to both the header and every row, which keeps
    // the columns lined up.
    std::string html = "<table><tr><th>When</th><th>Member</th><th>Track</th><th>Race</th><th>Bike</th>"
                       "<th>Mode</th>" +
                       std::string(showTournament ? "<th>Tournament</th>" : "") + "<th>Time</th></tr>\n";
    for (const RecentRace& race : races) {
        // Times and dates go through the format helpers and numbers through to_string; the member
        // name, track names and tournament code are escaped.
        html += "<tr><td>" + FormatWhen(race.Received) + "</td><td>" + HtmlEscape(race.Member) + "</td><td>" +
                TrackCell(view, race.TrackType, race.TrackStem, race.TrackCode, race.RaceType) + "</td><td>" +
                RaceTypeName(race.RaceType) + "</td><td class=\"num\">" + std::to_string(race.BikeClass) +
                "</td><td>" + ModeName(race.Online) + "</td>" +
                (showTournament ? "<td>" + HtmlEscape(race.TourCode) + "</td>" : "") + "<td class=\"num\">" +
                FormatRaceTime(race.Time) + "</td></tr>\n";
    }
    return html + "</table>";
}

std::string TrackList(const LeagueView& view) {
    if (view.Tracks.empty()) {
        return "<p class=\"note\">The league has numbered no tracks yet.</p>";
    }
    std::string html =
        "<table><tr><th>No.</th><th>Type</th><th>Track</th><th>File</th><th>Records</th></tr>\n";
    for (const LeagueTrack& track : view.Tracks) {
        html += "<tr><td class=\"num\">" + std::to_string(track.Code) + "</td><td>" + HtmlEscape(track.Type) +
                "</td><td>" + HtmlEscape(track.Name) + "</td><td>" + HtmlEscape(track.File) + ".ENV</td><td>";
        // Each of race types 1 to 3 gets a records link, with a middot before every link but the
        // first.
        for (int raceType = 1; raceType <= 3; ++raceType) {
            html += (raceType > 1 ? " &middot; " : "") +
                    Link(TrackRecordsTarget(view.Paths, track.Type, raceType, track.Code),
                         RaceTypeName(raceType));
        }
        html += "</td></tr>\n";
    }
    return html + "</table>";
}

std::string VersionNote(const std::string& version) {
    // An empty version shows as unknown rather than as a blank.
    return version.empty() ? "<p class=\"note\">Recorder version unknown.</p>"
                           : "<p class=\"note\">Recorder version " + HtmlEscape(version) + ".</p>";
}

} // namespace

std::string HomePage(const LeagueView& view, const std::vector<RecentRace>& recent,
                     std::int64_t memberCount) {
    // The member count is shown as given; the recent races go through RecentTable without the
    // tournament column.
    return HtmlDocument(kLeague, "<h1>" + std::string(kLeague) + "</h1>" + Menu(view) + "<p>" +
                                     std::to_string(memberCount) +
                                     " members race here. Their recorders post every finished race.</p>"
                                     "<h2>Latest races</h2>" +
                                     RecentTable(view, recent) + "<h2>Tracks</h2>" + TrackList(view));
}

std::string HelpPage(const LeagueView& view, const std::string& version) {
    // The text is fixed apart from the version note, and Menu comes last, after the sections.
    return HtmlDocument(
        "Recorder help",
        "<h1>Recorder help</h1>" + VersionNote(version) +
            "<h2>Setup</h2><p>Pick your game profile, enter your league password and, for a tournament race, "
            "the tournament code. Your profile name is your member name.</p>"
            "<h2>Recording</h2><p>Press Start Recording, then race. When a race ends the game writes its "
            "high-score table; the recorder takes your new time from it, posts it to the league and keeps "
            "the "
            "league's answer under Records. Hot laps, 5-lap and 10-lap races are all recorded.</p>"
            "<h2>Tracks</h2><p>Rebuild asks the league for the number and name of every add-on track you "
            "have "
            "installed. Update Your Online Track List tells the league which national tracks you have and "
            "shows who else is online; Get Common Tracks finds the tracks you share with the members you "
            "tick.</p>" +
            Menu(view));
}

std::string RecorderHomePage(const LeagueView& view, const std::string& version,
                             const std::vector<RecentRace>& recent) {
    // Uses the same race table as the home page, but adds the version note and leaves out the
    // track list.
    return HtmlDocument("Recorder", "<h1>" + std::string(kLeague) + "</h1>" + VersionNote(version) +
                                        "<p>Start recording on the Setup panel; your races appear here.</p>"
                                        "<h2>Latest league races</h2>" +
                                        RecentTable(view, recent) + Menu(view));
}

std::string MemberInfoPage(const LeagueView& view, const Member& member,
                           const std::vector<RecentRace>& recent) {
    // The list is whatever races the caller passes, headed as the member's own.
    return HtmlDocument("Recording " + member.Name,
                        "<h1>Recording member races</h1><p class=\"good\">Logged on as " +
                            HtmlEscape(member.Name) +
                            ". Every race you finish is posted to the league.</p><h2>Your latest races</h2>" +
                            RecentTable(view, recent) + Menu(view));
}

std::string TournamentInfoPage(const LeagueView& view, const Member& member, const std::string& tourCode,
                               const std::vector<RecentRace>& results) {
    // Unlike the stopped page, this table has no tournament column.
    return HtmlDocument("Tournament " + tourCode,
                        "<h1>Tournament " + HtmlEscape(tourCode) + "</h1><p class=\"good\">Logged on as " +
                            HtmlEscape(member.Name) +
                            ". Your next race counts for the tournament; recording stops after it.</p>"
                            "<h2>Tournament results so far</h2>" +
                            RecentTable(view, results) + Menu(view));
}

std::string RecordingStoppedPage(const LeagueView& view, const Member& member,
                                 const std::vector<RecentRace>& recent) {
    // The only caller that passes true, so this list shows each race's tournament code.
    return HtmlDocument("Recording stopped",
                        "<h1>Recording stopped</h1><p>Thanks for racing, " + HtmlEscape(member.Name) +
                            ". Races are no longer posted.</p><h2>Your latest races</h2>" +
                            RecentTable(view, recent, true) + Menu(view));
}

std::string TrackRecordsPage(const LeagueView& view, const LeagueTrack& track, int raceType,
                             const std::vector<RecordRow>& rows) {
    // The heading names the track and race type; the note then links the two other race types so
    // the reader can switch between them.
    std::string html = "<h1>" + HtmlEscape(track.Name) + " &ndash; " + RaceTypeName(raceType) +
                       " records</h1>" + "<p class=\"note\">Track " + std::to_string(track.Code) + ", " +
                       HtmlEscape(track.Type) + ", file " + HtmlEscape(track.File) + ".ENV. Other records: ";
    for (int other = 1; other <= 3; ++other) {
        if (other != raceType) {
            html += Link(TrackRecordsTarget(view.Paths, track.Type, other, track.Code), RaceTypeName(other)) +
                    " ";
        }
    }
    html += "</p>";
    // With no rows the note stands alone, and the loop below adds no table.
    if (rows.empty()) {
        html += "<p class=\"note\">Nobody has set a time here yet.</p>";
    }
    std::size_t i = 0;
    // Rows must arrive grouped by bike class and mode, fastest first within each group, as
    // TrackRecords returns them; a class and mode pair that reappears later starts another table.
    while (i < rows.size()) {
        // One table per bike class and mode: the league compares only those with each other.
        const RecordRow& first = rows[i];
        html += "<h2>" + std::to_string(first.BikeClass) + " class, " + ModeName(first.Online) +
                "</h2><table><tr><th>Rank</th><th>Member</th><th>Best</th><th>Set</th></tr>\n";
        int rank = 0;
        // Uses standard competition ranking. n counts rows within the table, and a row whose best
        // equals the previous one keeps that rank, so bests 60, 60, 61 rank 1, 1, 3. previous
        // starts at -1, so a first row with any other best takes rank 1.
        double previous = -1;
        for (std::size_t n = 1;
             i < rows.size() && rows[i].BikeClass == first.BikeClass && rows[i].Online == first.Online;
             ++i, ++n) {
            if (rows[i].Best != previous) {
                rank = static_cast<int>(n);
            }
            previous = rows[i].Best;
            html += "<tr><td class=\"num\">" + std::to_string(rank) + "</td><td>" +
                    HtmlEscape(rows[i].Member) + "</td><td class=\"num\">" + FormatRaceTime(rows[i].Best) +
                    "</td><td>" + FormatWhen(rows[i].When) + "</td></tr>\n";
        }
        html += "</table>";
    }
    return HtmlDocument(track.Name + " records", html + Menu(view));
}

std::string RecordPage(const LeagueView& view, const std::string& origin, const Member& member,
                       const RaceReportForm& form, const std::optional<LeagueTrack>& track,
                       std::int64_t reportId, double received, const std::vector<PostedTime>& times) {
    // Without a league track, the page is named after the report's file stem.
    const std::string trackName = track ? track->Name : form.TrackStem;
    // A Racing value of 2 labels the report as a tournament race with its code; any other value
    // reads as member racing.
    std::string html = "<h1>Race recorded: " + HtmlEscape(trackName) + "</h1><p>Report " +
                       std::to_string(reportId) + " from " + HtmlEscape(member.Name) + " (rider " +
                       HtmlEscape(form.Rider) + "), " + FormatWhen(received) + ".<br>" +
                       HtmlEscape(form.TrackType) + " track " + HtmlEscape(form.TrackStem) + ".ENV" +
                       (track ? ", league track " + std::to_string(track->Code)
                              : " <span class=\"note\">(not numbered by the league)</span>") +
                       "; " + std::to_string(form.BikeClass) + " class; " + ModeName(form.Online) + "; " +
                       (form.Racing == 2 ? "tournament " + HtmlEscape(form.TourCode) : "member racing") +
                       ".</p>" +
                       "<table><tr><th>Race</th><th>Time</th><th>Your best</th><th>Rank</th></tr>\n";
    for (const PostedTime& posted : times) {
        // A time is marked as a personal best when it exactly equals the member's best in the
        // group, so a time that ties an earlier best is marked too.
        const bool best = posted.Place.Best == posted.Time.Time;
        html +=
            "<tr><td>" + RaceTypeName(posted.Time.RaceType) + "</td><td class=\"num\">" +
            FormatRaceTime(posted.Time.Time) + "</td><td class=\"num\">" + FormatRaceTime(posted.Place.Best) +
            (best ? " <span class=\"good\">personal best</span>" : "") + "</td><td class=\"num\">" +
            std::to_string(posted.Place.Rank) + " of " + std::to_string(posted.Place.Riders) + "</td></tr>\n";
    }
    html += "</table><p class=\"note\">Best and rank among the league's members on this track, " +
            std::to_string(form.BikeClass) + " class, " + ModeName(form.Online) + ".";
    if (track) {
        html += " Records: ";
        // Record links appear only for a numbered track, one per posted race type. Each is
        // prefixed with origin so it leads back to the site from the recorder's local copy.
        for (const PostedTime& posted : times) {
            html +=
                Link(origin + TrackRecordsTarget(view.Paths, track->Type, posted.Time.RaceType, track->Code),
                     RaceTypeName(posted.Time.RaceType)) +
                " ";
        }
    }
    html += "</p>";
    // Unlike the other pages, this one adds no Menu.
    return HtmlDocument("Race recorded: " + trackName, html);
}

std::string ErrorPage(const LeagueView& view, const std::string& title, const std::string& message) {
    // Both title and message are escaped in the body, and the menu lets the reader move on from
    // the error.
    return HtmlDocument(title, "<h1 class=\"bad\">" + HtmlEscape(title) + "</h1><p>" + HtmlEscape(message) +
                                   "</p>" + Menu(view));
}

} // namespace zvr
