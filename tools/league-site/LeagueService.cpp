/*
 * Turns each site request into a SiteAnswer. Person pages read the query from the address, log on
 * through RefusedPage where a member is needed and render HTML with the site paths and the current
 * track table. Recorder endpoints read a form body, log on from its NM and PW fields and answer
 * windows-1252 text in the shape the recorder parses. Text crosses between the recorder's ANSI and
 * the database's UTF-8 through AnsiToUtf8 and Utf8ToAnsi. A BadRequest thrown while parsing
 * becomes a 400 answer in the format that endpoint's reader expects; other exceptions reach the
 * caller.
 */
#include "league-site/LeagueService.h"

#include "league-site/HtmlPage.h"
#include "league-site/PageFormat.h"
#include "league-site/RaceReportForm.h"
#include "league-site/SitePages.h"
#include "league-site/SiteQuery.h"
#include "platform/Charset.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace zvr {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
// What the recorder reads is ANSI text.
constexpr const char* kText = "text/plain; charset=windows-1252";
// Has no comma, so the track-info answer stays a refusal line. It is reused with "Error: " in
// front for the list endpoints.
constexpr const char* kRefused = "Log-on refused: unknown member or wrong password";
// The number of recent reports a page asks RaceReports::Recent for.
constexpr int kRecentRaces = 15;
// Far more than a member has tracks; bounds the work one request can ask for.
constexpr std::size_t kMaxListEntries = 5'000;

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

SiteAnswer Text(int status, const std::string& text) {
    return {status, kText, text};
}

// A track-info refusal must stay one line without a comma under 100 characters, or the recorder would read
// it as a track or as bad data.
std::string NoComma(std::string text) {
    // Commas become semicolons and line breaks are removed, then the text is cut to 90 characters.
    // For example, "Bad request: Field TRACKCRC is not 8 hexadecimal digits" has no comma and
    // passes whole.
    std::replace(text.begin(), text.end(), ',', ';');
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
               text.end());
    return text.substr(0, 90);
}

// Splits on commas; each piece must be all digits from 0 to INT32_MAX. An empty piece, as in
// "1,,2", or a sign throws, but one trailing comma ends the loop, so "101,102," gives {101, 102}.
// Empty text gives an empty list, which is refused unless allowEmpty is set.
std::vector<std::int64_t> NumberList(const std::string& text, const std::string& key, bool allowEmpty) {
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::int64_t value = 0;
        const auto [last, error] = std::from_chars(text.data() + start, text.data() + end, value);
        if (end == start || error != std::errc() || last != text.data() + end || value < 0 ||
            value > INT32_MAX) {
            throw BadRequest("Field " + key + " is not a comma list of numbers");
        }
        numbers.push_back(value);
        // The check runs after each push, so 5,000 numbers pass and the 5,001st throws.
        if (numbers.size() > kMaxListEntries) {
            throw BadRequest("Field " + key + " lists too many numbers");
        }
        start = end + 1;
    }
    if (numbers.empty() && !allowEmpty) {
        throw BadRequest("Field " + key + " is empty");
    }
    return numbers;
}

// An exact, case-sensitive match against the six type names; "sx" is refused.
bool IsTrackType(const std::string& type) {
    for (const char* known : {"NATIONAL", "SX", "ENDURO", "TAG", "BAJA", "QUARRIES"}) {
        if (type == known) {
            return true;
        }
    }
    return false;
}

} // namespace

// Every table helper shares the one connection, which is why callers must serialise the calls.
LeagueService::LeagueService(SqliteDb& db, SitePaths paths)
    : db_(db), paths_(std::move(paths)), members_(db), tracks_(db), reports_(db), lists_(db) {}

// The name is converted from ANSI to UTF-8 before it is compared with stored names; the password
// is passed on as sent.
std::optional<Member> LeagueService::LogOn(const SiteQuery& query) {
    return members_.LogOn(platform::AnsiToUtf8(query.Value("NM")), query.Value("PW"));
}

SiteAnswer LeagueService::Page(int status, std::string html) const {
    return {status, kHtml, std::move(html)};
}

SiteAnswer LeagueService::ErrorHtml(int status, const std::string& title, const std::string& message) {
    const auto tracks = tracks_.All();
    return Page(status, ErrorPage({paths_, tracks}, title, message));
}

SiteAnswer LeagueService::Home() {
    const auto tracks = tracks_.All();
    return Page(200, HomePage({paths_, tracks}, reports_.Recent(kRecentRaces), members_.Count()));
}

// The person pages read their query with FromTarget(target, true), and TrackRecords reads it with
// false; the header says the recorder's addresses carry base64 values and the user's browser sends
// plain ones.
SiteAnswer LeagueService::Help(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, true);
    const auto tracks = tracks_.All();
    return Page(200, HelpPage({paths_, tracks}, platform::AnsiToUtf8(query.ValueOr("RV"))));
}

SiteAnswer LeagueService::RecorderHome(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, true);
    const auto tracks = tracks_.All();
    return Page(200, RecorderHomePage({paths_, tracks}, platform::AnsiToUtf8(query.ValueOr("RV")),
                                      reports_.Recent(kRecentRaces)));
}

// On success it fills member and returns nothing, so callers dereference member only when no page
// comes back. Missing NM or PW gives 400; a failed log-on gives 403.
std::optional<SiteAnswer> LeagueService::RefusedPage(const SiteQuery& query, std::optional<Member>& member) {
    if (!query.Has("NM") || !query.Has("PW")) {
        return ErrorHtml(400, "Not logged on", "The recorder sent no member name or password.");
    }
    member = LogOn(query);
    if (!member) {
        return ErrorHtml(
            403, "Log-on refused",
            "Unknown member or wrong password: check the profile and the password on the Setup panel.");
    }
    return std::nullopt;
}

SiteAnswer LeagueService::MemberInfo(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, true);
    std::optional<Member> member;
    if (auto refused = RefusedPage(query, member)) {
        return *refused;
    }
    const auto tracks = tracks_.All();
    return Page(200, MemberInfoPage({paths_, tracks}, *member, reports_.Recent(kRecentRaces, member->Id)));
}

SiteAnswer LeagueService::TournamentInfo(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, true);
    std::optional<Member> member;
    if (auto refused = RefusedPage(query, member)) {
        return *refused;
    }
    // An empty or missing TC gets a 400 page before any report is queried.
    const std::string code = platform::AnsiToUtf8(query.ValueOr("TC"));
    if (code.empty()) {
        return ErrorHtml(400, "No tournament code", "Enter the tournament code on the Setup panel.");
    }
    const auto tracks = tracks_.All();
    return Page(200, TournamentInfoPage({paths_, tracks}, *member, code,
                                        reports_.Recent(kRecentRaces, std::nullopt, code)));
}

SiteAnswer LeagueService::RecordingStopped(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, true);
    std::optional<Member> member;
    if (auto refused = RefusedPage(query, member)) {
        return *refused;
    }
    const auto tracks = tracks_.All();
    return Page(200,
                RecordingStoppedPage({paths_, tracks}, *member, reports_.Recent(kRecentRaces, member->Id)));
}

// All three parameters must parse completely. "RACETYPE=2x" fails because from_chars stops before
// the 'x'. The track must also exist with the requested type: SELTRACK=105 with TRACKTYPE=SX gets
// 404, because 105 is a national track.
SiteAnswer LeagueService::TrackRecords(std::string_view target) {
    const auto query = SiteQuery::FromTarget(target, false);
    const std::string type = query.ValueOr("TRACKTYPE");
    int raceType = 0;
    std::int32_t code = 0;
    const std::string raceText = query.ValueOr("RACETYPE");
    const std::string codeText = query.ValueOr("SELTRACK");
    const auto race = std::from_chars(raceText.data(), raceText.data() + raceText.size(), raceType);
    const auto number = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (race.ec != std::errc() || race.ptr != raceText.data() + raceText.size() || raceText.empty() ||
        raceType < 1 || raceType > 3 || number.ec != std::errc() || codeText.empty() ||
        number.ptr != codeText.data() + codeText.size() || !IsTrackType(type)) {
        return ErrorHtml(
            400, "Bad records request",
            "The page needs TRACKTYPE (a track type), RACETYPE (1, 2 or 3) and SELTRACK (a track number).");
    }
    const auto track = tracks_.ByCode(code);
    if (!track || track->Type != type) {
        return ErrorHtml(404, "No such track",
                         "The league has no " + type + " track " + std::to_string(code) + ".");
    }
    const auto tracks = tracks_.All();
    return Page(200,
                TrackRecordsPage({paths_, tracks}, *track, raceType, reports_.TrackRecords(code, raceType)));
}

// Nothing is stored until the form parses and the rider and password log on. A track that is not
// found by stem and CRC is stored with no code.
SiteAnswer LeagueService::RaceReport(std::string_view body, const std::string& origin) {
    RaceReportForm form;
    try {
        form = ParseRaceReportForm(SiteQuery::FromBody(body));
    } catch (const BadRequest& bad) {
        return ErrorHtml(400, "Race report refused", std::string(bad.what()) + ". Nothing was recorded.");
    }
    const auto member = members_.LogOn(form.Rider, form.Password);
    if (!member) {
        return ErrorHtml(403, "Race report refused",
                         "No member " + form.Rider + " with that password. Nothing was recorded.");
    }
    const auto track = tracks_.Lookup(form.TrackStem, form.TrackCrc);
    const std::optional<std::int32_t> code = track ? std::optional<std::int32_t>(track->Code) : std::nullopt;
    const double now = UnixNow();
    // The report is stored before the standings are read, so those queries already see the new
    // times.
    const std::int64_t id = reports_.Store(*member, form, code, now);

    std::vector<PostedTime> times;
    for (const ReportedTime& time : form.Times) {
        // A time's standing is taken among results with the same track code, type and stem, race
        // type, bike class and online mode.
        const ResultGroup group{code,          form.TrackType, form.TrackStem,
                                time.RaceType, form.BikeClass, form.Online};
        times.push_back({time, reports_.StandingOf(member->Id, group)});
    }
    const auto tracks = tracks_.All();
    return Page(200, RecordPage({paths_, tracks}, origin, *member, form, track, id, now, times));
}

// Every refusal here is one comma-free line: kRefused with 403, or a NoComma message with 400.
SiteAnswer LeagueService::TrackInfo(std::string_view body) {
    try {
        const auto query = SiteQuery::FromBody(body);
        if (!LogOn(query)) {
            return Text(403, kRefused);
        }
        // The CRC is upper-cased first, so "0a1b2c3d" is accepted as "0A1B2C3D".
        const std::string crc = platform::UpperCaseAscii(query.Value("TRACKCRC"));
        const std::string file = platform::AnsiToUtf8(query.Value("TRACKFILE"));
        if (crc.size() != 8 || crc.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
            throw BadRequest("Field TRACKCRC is not 8 hexadecimal digits");
        }
        if (file.empty()) {
            throw BadRequest("Field TRACKFILE is empty");
        }
        const auto track = tracks_.Lookup(file, crc);
        if (!track) {
            return Text(200, "N/A");
        }
        // For example, "101,Dust Bowl Nationals", with the name converted to ANSI for the
        // recorder.
        return Text(200, std::to_string(track->Code) + "," + platform::Utf8ToAnsi(track->Name));
    } catch (const BadRequest& bad) {
        return Text(400, NoComma("Bad request: " + std::string(bad.what())));
    }
}

// TI may be empty, which publishes an empty list. Numbers are capped at INT32_MAX, so the
// narrowing cast is exact.
SiteAnswer LeagueService::TrackList(std::string_view body) {
    try {
        const auto query = SiteQuery::FromBody(body);
        const auto member = LogOn(query);
        if (!member) {
            return Text(403, std::string("Error: ") + kRefused + "\r\n");
        }
        const std::string list = query.Value("TI");
        std::vector<std::int32_t> codes;
        for (const std::int64_t code : NumberList(list, "TI", true)) {
            codes.push_back(static_cast<std::int32_t>(code));
        }
        // Publishing comes before the active-member query, and that query is given this member's
        // id.
        lists_.Publish(member->Id, codes, list, UnixNow());

        std::string answer;
        for (const ActiveMember& other : lists_.ActiveMembers(member->Id)) {
            answer += platform::Utf8ToAnsi(other.Name) + ":-:" + std::to_string(other.Id) +
                      ":-:" + std::to_string(other.TrackCount) + " tracks, published " +
                      FormatWhen(other.Published) + "\r\n";
        }
        return Text(200, answer);
    } catch (const BadRequest& bad) {
        return Text(400, std::string("Error: ") + bad.what() + "\r\n");
    }
}

// CTM must list at least one member number, and TT must be a known type. No common tracks gives an
// empty 200 body.
SiteAnswer LeagueService::CommonTracks(std::string_view body) {
    try {
        const auto query = SiteQuery::FromBody(body);
        const auto member = LogOn(query);
        if (!member) {
            return Text(403, std::string("Error: ") + kRefused + "\r\n");
        }
        const std::string type = query.Value("TT");
        if (!IsTrackType(type)) {
            throw BadRequest("Field TT is not a track type");
        }
        const auto others = NumberList(query.Value("CTM"), "CTM", false);
        std::string answer;
        for (const std::int32_t code : lists_.CommonTracks(member->Id, others, type)) {
            answer += std::to_string(code) + "\r\n";
        }
        return Text(200, answer);
    } catch (const BadRequest& bad) {
        return Text(400, std::string("Error: ") + bad.what() + "\r\n");
    }
}

SiteAnswer LeagueService::NotFound() {
    return ErrorHtml(404, "Page not found", "The league site has no such page.");
}

SiteAnswer LeagueService::TooLarge() {
    return ErrorHtml(413, "Request too large", "The recorder never sends so much. Nothing was recorded.");
}

SiteAnswer LeagueService::ServerError() {
    // Made without the database, which may be what failed.
    return Page(500,
                HtmlDocument("Site error", "<h1 class=\"bad\">Site error</h1><p>The league site could not "
                                           "answer. Nothing was recorded; please try again later.</p>"));
}

} // namespace zvr
