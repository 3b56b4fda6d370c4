/*
 * Builds a race report's text in the order the recorder supplies it: AddRaceFields for the first
 * record's race, AddRecordPair for each record, then AddCompletion, which also checksums the game
 * executable and calls the readers it is given. Every field passes through Add, so Text() holds
 * the report as built so far.
 */
#include "recorder/RaceReport.h"

#include "net/Base64.h"
#include "net/FileChecksum.h"
#include "platform/FileSystem.h"
#include "recorder/RecorderMessages.h"

namespace zvr {

TRaceReport::TRaceReport(const platform::FileSystem& fs, std::string gameDir, platform::LocaleInfo locale,
                         StatusFn showStatus)
    : fs_(fs), gameDir_(std::move(gameDir)), locale_(std::move(locale)), showStatus_(std::move(showStatus)) {}

void TRaceReport::Add(const std::string& key, const std::string& value) {
    // The '&' goes only between fields: after Add("BK", "250") and Add("TN", "X") the text reads
    // BK=…&TN=… with each value encoded.
    if (!text_.empty()) {
        text_ += '&';
    }
    // The site takes the encoded values as they are: "+", "/", "=" and the
    // encoder's line breaks travel unescaped.
    text_ += key + "=" + EncodeBase64(value);
}

std::uint32_t TRaceReport::TrackChecksum(const std::string& trackType, const std::string& stem) const {
    // For type SX and stem TRACK this checksums <gameDir>\TERAFORM\SX\TRACK.ENV.
    return FileCrc32(fs_, gameDir_ + "\\TERAFORM\\" + trackType + "\\" + stem + ".ENV", showStatus_);
}

void TRaceReport::AddRaceFields(const TRaceFields& race) {
    Add("NM", race.Entry.Name);
    Add("PW", race.Password);
    Add("BK", std::to_string(race.BikeClass));
    Add("TN", race.TrackStem);
    Add("RV", race.Version);
    Add("TT", race.TrackType);
    Add("TQ", Hex8(race.TrackCrc));
}

void TRaceReport::AddRecordPair(int number, float time, const std::string& kindText) {
    const std::string i = std::to_string(number);
    Add("TM" + i, platform::FloatToStrGeneral(static_cast<long double>(time), locale_));
    Add("TRT" + i, kindText);
}

void TRaceReport::AddCompletion(const TReportCompletion& completion) {
    Add("OL", completion.OnlineMode ? "1" : "2");
    // RC is "1" without a tour code and "2" with one; TC is added even when it is empty.
    Add("RC", completion.TourCode.empty() ? "1" : "2");
    Add("TC", completion.TourCode);
    Add("FT", completion.FT);
    std::string gs;
    for (std::size_t i = 0; i < completion.GS.size(); ++i) {
        // The values are joined with commas: {"0","0"} gives "0,0".
        gs += (i ? "," : "") + completion.GS[i];
    }
    Add("GS", gs);
    const std::string exe = gameDir_ + "\\mcm2.exe";
    // CR is left out when the executable is absent.
    if (fs_.FileExists(exe)) {
        Add("CR", Hex8(FileCrc32(fs_, exe, showStatus_)));
    }
    Add("SS", completion.ReadSS());
    Add("CT", completion.ReadCT());
    Add("RFS", completion.RFS);
    Add("RFC", completion.RFC);
    if (completion.OsVersion) {
        Add("OS", *completion.OsVersion);
    } else {
        showStatus_(texts::recorder::kOsVersionUnavailable.Reveal(), TSeverity::Warning);
    }
    Add("BMCF", completion.ReadBMCF());
    Add("BMOD", Hex8(completion.BikeResChecksum()));
}

} // namespace zvr
