/*
 * Stores race reports and answers the league's questions about them from two tables: reports holds
 * one row per report, and race_times holds one row per reported time, linked by report id. Store
 * writes both in one transaction, and StandingOf, TrackRecords and Recent join them back. A result
 * group is matched by track number when one is known and otherwise by track type and stem, so
 * reports on a track the league cannot number still rank among themselves.
 */
#include "league-site/RaceReports.h"

namespace zvr {

namespace {

// The condition that selects a group's times; binds its parameters from `first` on.
constexpr const char* kTrackCondition =
    "((?1 IS NOT NULL AND r.track_code = ?1) OR "
    "(?1 IS NULL AND r.track_code IS NULL AND r.track_type = ?2 AND r.track_stem = ?3 COLLATE NOCASE)) "
    "AND t.race_type = ?4 AND r.bike = ?5 AND r.online = ?6";

// Binds ?1 to ?6, the numbers kTrackCondition uses. The numbered form lets one bound value serve
// several places in the condition. ?1 is NULL when the group has no track code, which selects the
// type-and-stem branch.
void BindGroup(SqliteStatement& statement, const ResultGroup& group) {
    statement.Bind(1, group.TrackCode ? std::optional<std::int64_t>(*group.TrackCode) : std::nullopt)
        .Bind(2, group.TrackType)
        .Bind(3, group.TrackStem)
        .Bind(4, std::int64_t{group.RaceType})
        .Bind(5, std::int64_t{group.BikeClass})
        .Bind(6, std::int64_t{group.Online});
}

} // namespace

RaceReports::RaceReports(SqliteDb& db) : db_(db) {}

std::int64_t RaceReports::Store(const Member& member, const RaceReportForm& form,
                                std::optional<std::int32_t> trackCode, double now) {
    // The report row and its times are committed together, once, at the end.
    SqliteTransaction transaction(db_);
    // Twenty-three placeholders, bound by number below.
    auto insert = db_.Prepare(
        "INSERT INTO reports (member_id, received, rider, bike, track_stem, version, track_type, track_crc, "
        "track_code, online, racing, tour_code, ft, gs, game_crc, ss, ct, rfs, rfc, os, bmcf, bmod, extra) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, member.Id)
        .Bind(2, now)
        .Bind(3, form.Rider)
        .Bind(4, std::int64_t{form.BikeClass})
        .Bind(5, form.TrackStem)
        .Bind(6, form.Version)
        .Bind(7, form.TrackType)
        .Bind(8, form.TrackCrc)
        .Bind(9, trackCode ? std::optional<std::int64_t>(*trackCode) : std::nullopt)
        .Bind(10, std::int64_t{form.Online})
        .Bind(11, std::int64_t{form.Racing})
        .Bind(12, form.TourCode)
        .Bind(13, form.FT)
        .Bind(14, form.GS);
    // A missing game checksum or platform version is stored as NULL, while every other text is
    // stored as given, even when empty.
    if (form.GameCrc) {
        insert.Bind(15, *form.GameCrc);
    } else {
        insert.BindNull(15);
    }
    insert.Bind(16, form.SS).Bind(17, form.CT).Bind(18, form.RFS).Bind(19, form.RFC);
    if (form.OS) {
        insert.Bind(20, *form.OS);
    } else {
        insert.BindNull(20);
    }
    insert.Bind(21, form.BMCF).Bind(22, form.BMOD).Bind(23, form.Extra).Run();
    // Read straight after the insert, this is the new report's id, which every time row refers to.
    const std::int64_t id = db_.LastInsertRowId();

    auto time = db_.Prepare(
        "INSERT INTO race_times (report_id, seq, race_type, time_text, time) VALUES (?, ?, ?, ?, ?)");
    for (const ReportedTime& t : form.Times) {
        time.Bind(1, id)
            .Bind(2, std::int64_t{t.Seq})
            .Bind(3, std::int64_t{t.RaceType})
            .Bind(4, t.Text)
            .Bind(5, t.Time);
        time.Run();
        // Reset readies the statement for the next time's bindings.
        time.Reset();
    }
    transaction.Commit();
    return id;
}

Standing RaceReports::StandingOf(std::int64_t memberId, const ResultGroup& group) {
    // One row per member, holding that member's best time in the group.
    auto bests = db_.Prepare(std::string("SELECT r.member_id, MIN(t.time) FROM race_times t "
                                         "JOIN reports r ON r.id = t.report_id WHERE ") +
                             kTrackCondition + " GROUP BY r.member_id");
    BindGroup(bests, group);
    Standing standing;
    std::vector<double> others;
    bool found = false;
    while (bests.Step()) {
        // Riders counts every member with a time, the asker included.
        ++standing.Riders;
        if (bests.Int(0) == memberId) {
            standing.Best = bests.Double(1);
            found = true;
        } else {
            others.push_back(bests.Double(1));
        }
    }
    // Rank is one more than the number of others who are strictly faster, so ties share a place. A
    // best of 60.0 against others' 59.5, 60.0 and 61.0 gives Rank 2 among 4 riders. A member with
    // no time leaves Rank and Best at Standing's defaults.
    if (found) {
        standing.Rank = 1;
        for (const double other : others) {
            if (other < standing.Best) {
                ++standing.Rank;
            }
        }
    }
    return standing;
}

// Only reports that carry the track number count; reports matched by stem alone are left out.
// Bests are kept per member, bike and mode. Ordering online descending lists single-player (2)
// before multi-player (1).
std::vector<RecordRow> RaceReports::TrackRecords(std::int32_t trackCode, int raceType) {
    // The report that set each best: the earliest one with that time.
    auto rows = db_.Prepare(
        "WITH times AS (SELECT r.member_id, r.bike, r.online, t.time, r.received FROM race_times t "
        "  JOIN reports r ON r.id = t.report_id WHERE r.track_code = ?1 AND t.race_type = ?2), "
        "bests AS (SELECT member_id, bike, online, MIN(time) AS best FROM times GROUP BY member_id, bike, "
        "online) "
        "SELECT m.name, b.bike, b.online, b.best, "
        "  (SELECT MIN(received) FROM times x WHERE x.member_id = b.member_id AND x.bike = b.bike "
        "   AND x.online = b.online AND x.time = b.best) "
        "FROM bests b JOIN members m ON m.id = b.member_id ORDER BY b.online DESC, b.bike, b.best, m.name");
    rows.Bind(1, std::int64_t{trackCode}).Bind(2, std::int64_t{raceType});
    std::vector<RecordRow> records;
    while (rows.Step()) {
        records.push_back({rows.Text(0), static_cast<std::int32_t>(rows.Int(1)),
                           static_cast<int>(rows.Int(2)), rows.Double(3), rows.Double(4)});
    }
    return records;
}

std::vector<RecentRace> RaceReports::Recent(int limit, std::optional<std::int64_t> memberId,
                                            std::optional<std::string> tourCode) {
    // Gives one row per reported time, not per report, so a report with two times fills two rows
    // and the limit counts times. A NULL ?1 or ?2 turns its filter off. Reports received at the
    // same moment are ordered by the newer report id first, then each report's times by sequence.
    auto rows = db_.Prepare("SELECT r.id, m.name, r.received, r.track_type, r.track_stem, r.track_code, "
                            "r.bike, r.online, r.tour_code, "
                            "t.race_type, t.time FROM reports r JOIN members m ON m.id = r.member_id "
                            "JOIN race_times t ON t.report_id = r.id "
                            "WHERE (?1 IS NULL OR r.member_id = ?1) AND (?2 IS NULL OR r.tour_code = ?2) "
                            "ORDER BY r.received DESC, r.id DESC, t.seq LIMIT ?3");
    // An empty member id binds NULL, so the ?1 IS NULL test lets every member through.
    rows.Bind(1, memberId);
    if (tourCode) {
        rows.Bind(2, *tourCode);
    } else {
        rows.BindNull(2);
    }
    rows.Bind(3, std::int64_t{limit});
    std::vector<RecentRace> races;
    while (rows.Step()) {
        RecentRace race;
        race.ReportId = rows.Int(0);
        race.Member = rows.Text(1);
        race.Received = rows.Double(2);
        race.TrackType = rows.Text(3);
        race.TrackStem = rows.Text(4);
        // A report without a track number leaves TrackCode without a value.
        if (!rows.IsNull(5)) {
            race.TrackCode = static_cast<std::int32_t>(rows.Int(5));
        }
        race.BikeClass = static_cast<std::int32_t>(rows.Int(6));
        race.Online = static_cast<int>(rows.Int(7));
        // Reports not raced in a tournament come back with the empty string Store saved.
        race.TourCode = rows.Text(8);
        race.RaceType = static_cast<int>(rows.Int(9));
        race.Time = rows.Double(10);
        races.push_back(race);
    }
    return races;
}

std::int64_t RaceReports::Count() {
    auto row = db_.Prepare("SELECT COUNT(*) FROM reports");
    // COUNT(*) always gives one row, so Step's result is not checked.
    row.Step();
    return row.Int(0);
}

} // namespace zvr
