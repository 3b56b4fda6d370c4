/*
 * Reads and tracks the game's per-track high-score tables so the recorder can pick out the row a
 * race just added. DeleteRecFiles clears the six track folders, and LoadRecSnapshot stores
 * whatever survived into snapshot_: six types by three kinds, eighteen tables. After a race,
 * FindNewRecFiles finds the freshly written files. GetNewRecord reads one, keeps the rows bearing
 * the profile name, and asks FindNewEntry for the first row not already held in the snapshot table
 * for that file name. Names compare by ASCII upper case, and file lists sort in locale order.
 */
#include "recorder/HighScoreFiles.h"

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "recorder/RecorderMessages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace zvr {

namespace {

// Covers the whole row area that follows the header.
constexpr std::size_t RowsSize = TRecFileStruct::RowCount * TRecEntry::Size;

// The rows of a table file; rows the file does not reach stay empty.
std::array<TRecEntry, TRecFileStruct::RowCount> ReadRows(platform::FileReader& file) {
    std::array<TRecEntry, TRecFileStruct::RowCount> rows;
    // Skips the header; Read may return fewer bytes than asked for when the file is short.
    file.Seek(THighScoreFiles::HeaderSize);
    const std::string bytes = file.Read(RowsSize);
    // A row is parsed only when it lies wholly within the bytes read. With 20-byte rows, a 50-byte
    // read fills rows 0 and 1, and the partial third row stays empty.
    for (std::size_t r = 0; r < rows.size() && (r + 1) * TRecEntry::Size <= bytes.size(); ++r) {
        rows[r] = ParseRecEntry(std::string_view(bytes).substr(r * TRecEntry::Size, TRecEntry::Size));
    }
    return rows;
}

bool SameName(const std::string& a, const std::string& b) {
    // Makes "track.HS1" and "TRACK.hs1" the same name.
    return platform::UpperCaseAscii(a) == platform::UpperCaseAscii(b);
}

void SortNames(std::vector<std::string>& names) {
    // The sort is stable, so names the locale ranks as equal keep their listing order.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return platform::CompareTextLocale(a, b) < 0;
    });
}

} // namespace

THighScoreFiles::THighScoreFiles(platform::FileSystem& fs, std::string gameDir)
    : fs_(fs), gameDir_(std::move(gameDir)) {}

std::string THighScoreFiles::TypeFolder(const std::string& type) const {
    return gameDir_ + "\\TERAFORM\\" + type + "\\";
}

std::vector<std::string> THighScoreFiles::GetFileList(const std::string& wildcardPath) const {
    return fs_.ListFiles(wildcardPath);
}

std::vector<std::string> THighScoreFiles::GetAllRecFiles() const {
    std::vector<std::string> paths;
    for (const char* type : {"BAJA", "ENDURO", "NATIONAL", "QUARRIES", "SX", "TAG"}) {
        const std::string folder = TypeFolder(type);
        for (const auto& name : GetFileList(folder + "*.hs?")) {
            paths.push_back(folder + name);
        }
    }
    return paths;
}

int THighScoreFiles::DeleteRecFiles() {
    const auto paths = GetAllRecFiles();
    // A file that stays is taken into the next snapshot, so its old rows are
    // not reported again; nothing more to do about it here.
    for (const auto& path : paths) {
        // Each step swallows its own failure: a file that cannot be set to archive-only still gets
        // a delete attempt, and one failed delete does not stop the rest. The count returned is
        // files found, not files deleted.
        try {
            fs_.SetArchiveOnly(path);
        } catch (const std::exception&) {
        }
        try {
            fs_.DeleteFile(path);
        } catch (const std::exception&) {
        }
    }
    return static_cast<int>(paths.size());
}

TFoundRecFiles THighScoreFiles::FindNewRecFiles() const {
    TFoundRecFiles found;
    // A race leaves its files in one folder; a later folder is not looked
    // at while an earlier one holds any.
    for (const char* type : {"NATIONAL", "SX", "ENDURO", "TAG", "BAJA", "QUARRIES"}) {
        // Checked at the top of each turn, so once NATIONAL yields files, SX and the folders after
        // it are never listed.
        if (!found.empty()) {
            break;
        }
        const std::string folder = TypeFolder(type);
        for (const auto& name : GetFileList(folder + "*.hs?")) {
            found.push_back({folder + name, TTrackType{type}});
        }
    }
    // All results come from one folder, so sorting by full path orders them by file name.
    std::stable_sort(found.begin(), found.end(), [](const TFoundRecFile& a, const TFoundRecFile& b) {
        return platform::CompareTextLocale(a.FullPath, b.FullPath) < 0;
    });
    return found;
}

void THighScoreFiles::LoadRecSnapshot() {
    for (const char* type : {"NATIONAL", "SX", "BAJA", "ENDURO", "TAG", "QUARRIES"}) {
        for (int kind = 1; kind <= 3; ++kind) {
            auto names = GetFileList(TypeFolder(type) + "*.hs" + std::to_string(kind));
            // Resized to the listed count first, because LoadRecTable only grows a table. Five
            // elements with three names now leaves three.
            TRecTable& table = *snapshot_.Table(type, kind);
            table.resize(names.size());
            LoadRecTable(type, std::move(names), table);
        }
    }
}

void THighScoreFiles::LoadRecTable(const std::string& type, std::vector<std::string> names,
                                   TRecTable& table) {
    // Sorting here fixes which element each name lands in: name i always goes to table[i].
    SortNames(names);
    if (table.size() < names.size()) {
        table.resize(names.size());
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        TRecFileStruct& element = table[i];
        // Built into a fresh value, so a failure at open, date or read leaves the element
        // untouched until the move.
        try {
            auto file = fs_.OpenRead(TypeFolder(type) + names[i]);
            TRecFileStruct fresh;
            fresh.FileName = names[i];
            fresh.FileDate = file.LastWriteTime();
            fresh.Entries = ReadRows(file);
            element = std::move(fresh);
        } catch (const std::exception&) {
            // An unreadable file keeps what was known of it, but never the
            // rows of another file that held this place before.
            if (!SameName(element.FileName, names[i])) {
                element = TRecFileStruct{};
            }
            element.FileName = names[i];
        }
    }
}

TRecEntry THighScoreFiles::GetNewRecord(const std::string& type, const std::string& fullPath,
                                        const std::string& profileName) {
    std::vector<TRecEntry> candidates;
    {
        auto file = fs_.OpenRead(fullPath);
        for (auto& row : ReadRows(file)) {
            if (!row.Empty() && SameName(row.Name, profileName)) {
                candidates.push_back(std::move(row));
            }
        }
    }
    if (candidates.empty()) {
        return {};
    }

    // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
    // used as the name.
    const std::string fileName = fullPath.substr(fullPath.find_last_of("\\/") + 1);
    // The last character gives the kind: "TRACK.hs2" looks up table 2. Whether a digit has a table
    // is left to the snapshot, and a null table yields an empty entry.
    const char last = fileName.empty() ? '\0' : fileName.back();
    // Only the game's own .hs1 to .hs3 files have a table; any other name
    // (TRACK.hs4, a stray TRACK.hsx) yields no entry.
    if (last < '0' || last > '9') {
        return {};
    }
    const TRecTable* table = snapshot_.Table(type, last - '0');
    if (!table) {
        return {};
    }
    TRecEntry entry = FindNewEntry(fileName, *table, candidates);
    // Only a found row is checked. A time of 1e30 or -3 throws, naming the file and the time
    // printed with %g.
    if (!entry.Empty() && !IsPossibleRaceTime(entry.Time)) {
        char time[32];
        std::snprintf(time, sizeof time, "%g", static_cast<double>(entry.Time));
        throw platform::EFileError(texts::recorder::kDamagedHighScore.Reveal() + fullPath + " (time " + time +
                                   ")");
    }
    return entry;
}

bool IsPossibleRaceTime(float time) {
    // NaN and infinities fail isfinite, while 0 passes.
    return std::isfinite(time) && time >= 0 && time <= THighScoreFiles::LongestRaceTime;
}

TRecEntry THighScoreFiles::FindNewEntry(const std::string& fileName, const TRecTable& table,
                                        const std::vector<TRecEntry>& candidates) {
    if (candidates.empty()) {
        return {};
    }
    // If the table holds the name twice, the last match is the one kept.
    const TRecFileStruct* known = nullptr;
    for (const auto& element : table) {
        if (SameName(element.FileName, fileName)) {
            known = &element;
        }
    }
    // A file the snapshot never saw: every row of the player's is new, so the first one in file
    // order is taken.
    if (!known) {
        return candidates.front();
    }
    for (const auto& candidate : candidates) {
        // Times are compared as the stored singles: one differing in its
        // last bit is a new time.
        const bool inSnapshot =
            std::any_of(known->Entries.begin(), known->Entries.end(), [&](const TRecEntry& e) {
                // Exact float equality, so a time differing in its last bit counts as new.
                return SameName(e.Name, candidate.Name) && e.Time == candidate.Time;
            });
        if (!inSnapshot) {
            return candidate;
        }
    }
    // Every candidate is already in the snapshot, so nothing is new.
    return {};
}

} // namespace zvr
