#pragma once

#include "league-site/SiteQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// One time of a report: TMi with its race type TRTi.
struct ReportedTime {
    int Seq = 1;      // i: 1, or 2 for the second file of a race
    int RaceType = 1; // 1 hot lap, 2 five laps, 3 ten laps
    std::string Text; // as sent (the recorder's number format)
    double Time = 0;  // the game's single-precision value
};

// A race report with every field decoded. Texts are UTF-8 (the recorder sends ANSI).
struct RaceReportForm {
    std::string Rider; // NM: the name in the high-score file
    std::string Password;
    std::int32_t BikeClass = 0;
    std::string TrackStem;
    std::string Version;
    std::string TrackType;
    std::string TrackCrc;
    std::vector<ReportedTime> Times;
    int Online = 2; // OL: 1 multi-player, 2 single-player
    int Racing = 1; // RC: 1 member racing, 2 tournament
    std::string TourCode;
    std::string FT, GS;
    std::optional<std::string> GameCrc; // CR, left out when the game's executable was missing
    std::string SS, CT, RFS, RFC;
    std::optional<std::string> OS; // left out when the platform gave no version
    std::string BMCF, BMOD;
    // Any further fields, "KEY=base64" joined with "&", kept as they came.
    std::string Extra;
};

// Checks a report the way the league needs it whole: every field the recorder always sends is there; the
// bike class is one the game knows; the track type is a type folder; the checksums are 8 hexadecimal
// digits; TM1/TRT1 (and TM2/TRT2 when there is a second record) are positive times and race types 1 to 3;
// OL and RC are 1 or 2, and a tournament code comes exactly with tournament racing. Times are read with
// either "." or "," as the decimal separator (the recorder writes the user's). Throws BadRequest.
RaceReportForm ParseRaceReportForm(const SiteQuery& query);

} // namespace zvr
