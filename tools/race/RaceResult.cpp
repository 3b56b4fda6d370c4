/*
 * Writes the high-score files a finished race would leave in an installed game. RecordRace checks
 * every option first. It then finds the game folder through the prefix's registry and resolves the
 * track's stem from the installed .ENV files. WriteTable runs once for the race's own table and,
 * with a best lap, once more for the hot lap table. Each run reads the existing table or the
 * default, sorts it, inserts the row and rewrites the file atomically.
 */
#include "race/RaceResult.h"

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "race/HighScoreTable.h"
#include "sample-game/SampleGame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zvr {

namespace {

// These six type folders are the same six the sample game creates.
constexpr const char* kTrackTypes[] = {"NATIONAL", "SX", "ENDURO", "TAG", "BAJA", "QUARRIES"};

std::string TrackTypeFolder(const std::string& type) {
    // The folder name is returned upper-cased, so "sx" yields "SX".
    const std::string upper = platform::UpperCaseAscii(type);
    for (const char* known : kTrackTypes) {
        if (upper == known) {
            return upper;
        }
    }
    throw std::invalid_argument("Unknown track type " + type +
                                " (NATIONAL, SX, ENDURO, TAG, BAJA or QUARRIES)");
}

void CheckTime(float time, const char* what) {
    // NaN, infinity, zero and negative times are all rejected.
    if (!std::isfinite(time) || time <= 0) {
        throw std::invalid_argument(std::string(what) + " must be a positive number of seconds");
    }
}

// The installed track's stem as its file spells it.
std::string InstalledStem(const platform::FileSystem& files, const std::string& folder,
                          const std::string& track) {
    std::vector<std::string> installed;
    // Each listed name loses its last four characters (".ENV") and is compared ignoring ASCII
    // case. The match returns the file's own spelling, so "hill" finds "Hill.ENV" and the table
    // becomes Hill.hs2.
    for (const std::string& name : files.ListFiles(folder + "\\*.ENV")) {
        const std::string stem = name.substr(0, name.size() - 4);
        if (platform::UpperCaseAscii(stem) == platform::UpperCaseAscii(track)) {
            return stem;
        }
        installed.push_back(stem);
    }
    // Stems that did not match are listed in the error to help the caller.
    std::string list;
    for (const auto& stem : installed) {
        list += (list.empty() ? "" : ", ") + stem;
    }
    throw std::runtime_error("No track " + track + " in " + folder +
                             (list.empty() ? "" : " (installed: " + list + ")"));
}

RaceFile WriteTable(const platform::FileSystem& files, const std::string& folder, const std::string& stem,
                    int kind, const HighScoreRow& entry) {
    // The path is, for example, GameDir\TERAFORM\SX\Hill.hs2. Row stays -1 until InsertRaceTime
    // sets it.
    RaceFile file{folder + "\\" + stem + ".hs" + std::to_string(kind), kind, -1};
    std::vector<HighScoreRow> rows =
        files.FileExists(file.Path) ? ParseHighScores(files.ReadFile(file.Path)) : DefaultHighScores(kind);
    // A stable sort keeps file order among equal times, so an existing tie stays ahead of the new
    // entry.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const HighScoreRow& a, const HighScoreRow& b) { return a.Time < b.Time; });
    file.Row = InsertRaceTime(rows, entry);
    if (files.FileExists(file.Path)) {
        files.SetArchiveOnly(file.Path);
    }
    files.WriteFileAtomic(file.Path, HighScoreBytes(kind, rows));
    return file;
}

} // namespace

int RecordKindOfLaps(int laps) {
    switch (laps) {
    case 1:
        return 1;
    case 5:
        return 2;
    case 10:
        return 3;
    default:
        throw std::invalid_argument("A race has 1, 5 or 10 laps");
    }
}

std::vector<RaceFile> RecordRace(const std::filesystem::path& prefix, const RaceOptions& race) {
    const int kind = RecordKindOfLaps(race.Laps);
    CheckTime(race.Time, "The time");
    if (race.BestLap) {
        if (kind == 1) {
            throw std::invalid_argument("A hot lap has no separate best lap");
        }
        CheckTime(*race.BestLap, "The best lap");
    }
    // The rider is checked as stored bytes: 1 to 16 and no zero byte, because ParseHighScores cuts
    // a name at the first zero.
    if (race.Rider.empty() || race.Rider.size() > game_layout::RiderNameSize ||
        race.Rider.find('\0') != std::string::npos) {
        throw std::invalid_argument("A rider name has 1 to 16 characters");
    }
    const std::string type = TrackTypeFolder(race.Type);

    // Only when all checks pass is the registry read, so bad options never touch the prefix.
    const std::string gameDir = platform::Registry(prefix).ReadString(kGameRegistryKey, kGameRegistryValue);
    const platform::FileSystem files{platform::PathMap(prefix)};
    // The game counts as installed only when the registry names a folder and mcm2.exe exists in
    // it.
    if (gameDir.empty() || !files.FileExists(gameDir + "\\mcm2.exe")) {
        throw std::runtime_error("No Motocross Madness 2 in the prefix " + prefix.string() +
                                 " (zvr-sample-game installs one)");
    }
    const std::string folder = gameDir + "\\TERAFORM\\" + type;
    const std::string stem = InstalledStem(files, folder, race.Track);

    // The race's own table is written first, then the hot lap table (kind 1) with the best lap.
    std::vector<RaceFile> written{WriteTable(files, folder, stem, kind, {race.Rider, race.Time})};
    if (race.BestLap) {
        written.push_back(WriteTable(files, folder, stem, 1, {race.Rider, *race.BestLap}));
    }
    return written;
}

} // namespace zvr
