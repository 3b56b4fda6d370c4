/*
 * Seeds a fresh league database for the demo. SeedLeagueTracks writes a track row for each sample
 * track with a positive league code, keyed by the CRC-32 of that track's generated .ENV bytes.
 * SeedDemoMembers adds the log-on member and two other members, then gives those two published
 * lists and a few stored results. Each function returns early when its table already has rows, so
 * calling both on every start leaves an existing league as it is. Seeded results go through
 * RaceReports::Store like posted reports, so they show up in the same queries.
 */
#include "league-site/DemoLeague.h"

#include "common/SampleTracks.h"
#include "league-site/Members.h"
#include "league-site/PublishedLists.h"
#include "league-site/RaceReports.h"
#include "league-site/TrackTable.h"

#include <chrono>
#include <cstdio>
#include <random>

namespace zvr {

namespace {

// Eight upper-case hex digits, as the recorder sends a CRC.
std::string Hex8(std::uint32_t value) {
    // Nine bytes hold eight hex digits and the NUL that snprintf writes; %08X pads with zeros, so
    // 0x1A becomes "0000001A".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

} // namespace

namespace {

double UnixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Four 32-bit draws of eight hex digits each make a 32-character password that nobody is told, so
// the seeded members cannot be logged on as.
std::string RandomPassword() {
    std::random_device random;
    std::string password;
    for (int i = 0; i < 4; ++i) {
        password += Hex8(random());
    }
    return password;
}

// A result of another member, as if their recorder had posted it.
void SeedResult(SqliteDb& db, const Member& member, const SampleTrack& track, int raceType, float time,
                double when) {
    // Every seeded result is a 250-class report with one time at sequence 1. Its track CRC comes
    // from the same generated bytes as the track table's CRC.
    RaceReportForm form;
    form.Rider = member.Name;
    form.BikeClass = 250;
    form.TrackStem = SampleTrackStem(track);
    form.Version = "2.0.0.8";
    form.TrackType = track.Type;
    form.TrackCrc = Hex8(SampleTrackCrc(track));
    // The time is kept twice, as its std::to_string text and as a number.
    form.Times.push_back({1, raceType, std::to_string(time), static_cast<double>(time)});
    form.GS = "0,0,0,0,0,0,0,0,0,0,0";
    form.BMOD = "FFFFFFFF";
    form.Extra = "SEED=ZGVtbw=="; // marks results that no recorder sent
    RaceReports(db).Store(member, form, track.Code, when);
}

} // namespace

// The two sample tracks with Code -1 are skipped, so the site answers "N/A" for them, as it would
// for any unnumbered download.
void SeedLeagueTracks(SqliteDb& db) {
    TrackTable tracks(db);
    if (!tracks.All().empty()) {
        return;
    }
    for (const SampleTrack& track : SampleTracks()) {
        if (track.Code > 0) {
            tracks.Add(
                {track.Code, track.Type, SampleTrackStem(track), Hex8(SampleTrackCrc(track)), track.Name});
        }
    }
}

std::optional<DemoLogOn> SeedDemoMembers(SqliteDb& db) {
    Members members(db);
    if (members.Count() != 0) {
        return std::nullopt;
    }
    const DemoLogOn demo{"Speedy", "demo"};
    members.Add(demo.Name, demo.Password);
    const Member rocket = members.Add("Rocket", RandomPassword());
    const Member mudslinger = members.Add("Mudslinger", RandomPassword());

    const double now = UnixNow();
    PublishedLists lists(db);
    lists.Publish(rocket.Id, {101, 102, 105}, "101,102,105,", now - 600);
    lists.Publish(mudslinger.Id, {101, 103, 104}, "101,103,104,", now - 3600);

    const auto& tracks = SampleTracks();
    // Finds the sample track with a given code and falls back to the first track. Every code used
    // below is in the sample list.
    const auto named = [&](int code) -> const SampleTrack& {
        for (const auto& track : tracks) {
            if (track.Code == code) {
                return track;
            }
        }
        return tracks.front();
    };
    SeedResult(db, rocket, named(101), 1, 64.87f, now - 7200);
    SeedResult(db, mudslinger, named(101), 1, 67.12f, now - 5400);
    SeedResult(db, rocket, named(102), 1, 71.5f, now - 4000);
    // Code 201 is the SX arena track, so this result uses race type 2.
    SeedResult(db, mudslinger, named(201), 2, 402.25f, now - 3000);
    return demo;
}

} // namespace zvr
