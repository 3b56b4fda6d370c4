#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// One accepted time: when it was posted, where and in which kind of race.
struct TJournalTime {
    std::string When;      // local date and time, "YYYY-MM-DD HH:MM:SS" (sorts in time order)
    std::string TrackType; // NATIONAL, SX, ...
    std::string Track;     // the track's file stem
    int RaceKind = 0;      // 1 hot lap, 2 five laps, 3 ten laps
    float Time = 0;        // seconds
};

// The journal of the member's accepted posts, kept beside the program so the Times view can chart them:
// a text file, one line per accepted report, each line written whole in one append, so a line is either
// all there or missing. Fields are separated by tabs: date and time, track type, track, then kind and time
// for each record the report carried ("1 65.5").
class TTimesJournal {
  public:
    explicit TTimesJournal(std::filesystem::path hostPath);

    // False when the line could not be written.
    bool Append(const std::vector<TJournalTime>& times) const;
    // Every time in the journal, in file order; lines that are not whole are skipped.
    std::vector<TJournalTime> Read() const;

  private:
    std::filesystem::path path_;
};

// The accepted times of a race report's text (its key=value fields, every value base64-encoded): the
// track type TT, track TN, and each record's time TMi with its race kind TRTi.
std::vector<TJournalTime> TimesOfReport(const std::string& reportText, const std::string& when);

// An OLE Automation date (days since 1899-12-30, local time) as "YYYY-MM-DD HH:MM:SS".
std::string JournalDate(double oleDate);

} // namespace zvr
