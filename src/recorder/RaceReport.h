#pragma once

#include "net/StatusSeverity.h"
#include "platform/Locale.h"
#include "recorder/RecEntry.h"
#include "recorder/RecFileName.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// Rows 1-7 of a report: the race of the first accepted record.
struct TRaceFields {
    TRecEntry Entry;            // NM is the name as stored in the file
    std::string Password;       // PW
    std::int32_t BikeClass = 0; // BK
    std::string TrackStem;      // TN
    std::string Version;        // RV
    std::string TrackType;      // TT
    std::uint32_t TrackCrc = 0; // TQ
};

// What the report's completion needs at the moment it is appended. The
// readers are called in field order, once each.
struct TReportCompletion {
    bool OnlineMode = false;
    std::string TourCode;
    std::string FT;
    std::vector<std::string> GS;
    std::string RFS;
    std::string RFC;
    std::optional<std::string> OsVersion; // none: the field is left out
    std::function<std::string()> ReadSS;
    std::function<std::string()> ReadCT;
    std::function<std::string()> ReadBMCF;
    std::function<std::uint32_t()> BikeResChecksum;
};

// The race report posted to the league site: key=value fields joined with
// "&", every value base64-encoded and not escaped further. Built in two
// stages, as the recorder walks the found files and then completes it.
class TRaceReport {
  public:
    using StatusFn = TShowStatus;

    TRaceReport(const platform::FileSystem& fs, std::string gameDir, platform::LocaleInfo locale,
                StatusFn showStatus);

    // Checksum of the track a high-score file belongs to (its .ENV);
    // FFFFFFFF with a status line when it is missing.
    std::uint32_t TrackChecksum(const std::string& trackType, const std::string& stem) const;

    void AddRaceFields(const TRaceFields& race);
    // TMi and TRTi of record number i (1 or 2).
    void AddRecordPair(int number, float time, const std::string& kindText);
    void AddCompletion(const TReportCompletion& completion);

    const std::string& Text() const { return text_; }

  private:
    void Add(const std::string& key, const std::string& value);

    const platform::FileSystem& fs_;
    std::string gameDir_;
    platform::LocaleInfo locale_;
    StatusFn showStatus_;
    std::string text_;
};

} // namespace zvr
