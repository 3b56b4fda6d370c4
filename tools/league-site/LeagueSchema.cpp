/*
 * Readies the league database on each start: it switches on write-ahead logging, turns on foreign
 * keys for this connection and creates any missing tables and indexes. Every statement uses IF NOT
 * EXISTS, so an existing database keeps its data.
 */
#include "league-site/LeagueSchema.h"

namespace zvr {

void PrepareLeagueSchema(SqliteDb& db) {
    auto mode = db.Prepare("PRAGMA journal_mode=WAL");
    if (!mode.Step() || mode.Text(0) != "wal") {
        throw SqliteError("The database cannot use write-ahead logging");
    }
    // SQLite's foreign-key checks are off by default and apply per connection, so they are
    // switched on every time the connection opens.
    db.Exec("PRAGMA foreign_keys=ON");
    // Member names are unique regardless of ASCII case. tracks_by_crc serves lookups by checksum,
    // and reports_by_track indexes stems with NOCASE for case-insensitive track queries.
    db.Exec(R"sql(
CREATE TABLE IF NOT EXISTS members (
    id         INTEGER PRIMARY KEY,
    name       TEXT NOT NULL UNIQUE COLLATE NOCASE,
    salt       BLOB NOT NULL,
    hash       BLOB NOT NULL,
    iterations INTEGER NOT NULL,
    joined     REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS tracks (
    code INTEGER PRIMARY KEY,
    type TEXT NOT NULL,
    file TEXT NOT NULL,
    crc  TEXT NOT NULL,
    name TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS tracks_by_crc ON tracks (crc);
CREATE TABLE IF NOT EXISTS reports (
    id         INTEGER PRIMARY KEY,
    member_id  INTEGER NOT NULL REFERENCES members (id),
    received   REAL NOT NULL,
    rider      TEXT NOT NULL,
    bike       INTEGER NOT NULL,
    track_stem TEXT NOT NULL,
    version    TEXT NOT NULL,
    track_type TEXT NOT NULL,
    track_crc  TEXT NOT NULL,
    track_code INTEGER,
    online     INTEGER NOT NULL,
    racing     INTEGER NOT NULL,
    tour_code  TEXT NOT NULL,
    ft         TEXT NOT NULL,
    gs         TEXT NOT NULL,
    game_crc   TEXT,
    ss         TEXT NOT NULL,
    ct         TEXT NOT NULL,
    rfs        TEXT NOT NULL,
    rfc        TEXT NOT NULL,
    os         TEXT,
    bmcf       TEXT NOT NULL,
    bmod       TEXT NOT NULL,
    extra      TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS reports_by_track ON reports (track_type, track_stem COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS race_times (
    report_id INTEGER NOT NULL REFERENCES reports (id),
    seq       INTEGER NOT NULL,
    race_type INTEGER NOT NULL,
    time_text TEXT NOT NULL,
    time      REAL NOT NULL,
    PRIMARY KEY (report_id, seq)
);
CREATE TABLE IF NOT EXISTS published_lists (
    member_id INTEGER PRIMARY KEY REFERENCES members (id),
    published REAL NOT NULL,
    list      TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS published_tracks (
    member_id INTEGER NOT NULL REFERENCES members (id),
    code      INTEGER NOT NULL,
    PRIMARY KEY (member_id, code)
);
)sql");
}

} // namespace zvr
