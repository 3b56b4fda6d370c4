/*
 * Turns a recorder's race-report query into a RaceReportForm, throwing BadRequest at the first
 * field that fails. Helpers read whole numbers, 1-or-2 flags, 8-digit hex checksums and TMi/TRTi
 * time pairs. ParseRaceReportForm applies them field by field and converts texts from ANSI to
 * UTF-8. Every key outside kKnownKeys goes into Extra.
 */
#include "league-site/RaceReportForm.h"

#include "common/GameLayout.h"
#include "league-site/SiteBase64.h"
#include "platform/Charset.h"
#include "platform/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace zvr {

namespace {

// Keys that have a field of their own in RaceReportForm; any other key goes to Extra. The optional
// CR, OS, TM2 and TRT2 are listed too, so they never land in Extra.
const std::set<std::string> kKnownKeys = {"NM",   "PW",  "BK",   "TN",  "RV",  "TT", "TQ",   "TM1",
                                          "TRT1", "TM2", "TRT2", "OL",  "RC",  "TC", "FT",   "GS",
                                          "CR",   "SS",  "CT",   "RFS", "RFC", "OS", "BMCF", "BMOD"};

std::string Utf8(const std::string& ansi) {
    return platform::AnsiToUtf8(ansi);
}

std::int64_t Integer(const SiteQuery& query, const std::string& key) {
    const std::string& text = query.Value(key);
    std::int64_t value = 0;
    // The whole text must be consumed: "12" passes, while "12x", " 12", "+12" and "" are refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw BadRequest("Field " + key + " is not a whole number");
    }
    return value;
}

int OneOrTwo(const SiteQuery& query, const std::string& key) {
    const std::int64_t value = Integer(query, key);
    if (value != 1 && value != 2) {
        throw BadRequest("Field " + key + " is neither 1 nor 2");
    }
    return static_cast<int>(value);
}

std::string Hex8(const SiteQuery& query, const std::string& key) {
    const std::string& text = query.Value(key);
    const bool hex = text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) {
                         return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
                     });
    if (!hex) {
        throw BadRequest("Field " + key + " is not 8 hexadecimal digits");
    }
    // Upper-casing gives one stored form, so "1a2b3c4d" is kept as "1A2B3C4D".
    return platform::UpperCaseAscii(text);
}

ReportedTime Time(const SiteQuery& query, int seq) {
    const std::string i = std::to_string(seq);
    ReportedTime time;
    time.Seq = seq;
    time.Text = query.Value("TM" + i);
    std::string number = time.Text;
    // Only the copy being parsed has its comma swapped, so "65,43" reads as 65.43 while Text keeps
    // "65,43".
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // std::from_chars also accepts "inf" and "nan", hence the finiteness check; zero and negative
    // times are refused too.
    if (number.empty() || error != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value) || value <= 0) {
        throw BadRequest("Field TM" + i + " is not a time");
    }
    // The game keeps single precision; the text is that value widened, so this gives it back exactly.
    time.Time = static_cast<double>(static_cast<float>(value));
    const std::int64_t raceType = Integer(query, "TRT" + i);
    if (raceType < 1 || raceType > 3) {
        throw BadRequest("Field TRT" + i + " is not a race type (1, 2 or 3)");
    }
    time.RaceType = static_cast<int>(raceType);
    return time;
}

} // namespace

RaceReportForm ParseRaceReportForm(const SiteQuery& query) {
    RaceReportForm form;
    form.Rider = Utf8(query.Value("NM"));
    if (form.Rider.empty()) {
        throw BadRequest("Field NM is empty");
    }
    // The password is kept as the bytes sent, without conversion, since those are the bytes that
    // get hashed.
    form.Password = query.Value("PW");

    const std::int64_t bike = Integer(query, "BK");
    const auto& classes = game_layout::BikeClasses;
    if (std::find(classes.begin(), classes.end(), bike) == classes.end()) {
        throw BadRequest("Field BK is not a bike class of the game");
    }
    form.BikeClass = static_cast<std::int32_t>(bike);

    form.TrackStem = Utf8(query.Value("TN"));
    if (form.TrackStem.empty()) {
        throw BadRequest("Field TN is empty");
    }
    form.Version = Utf8(query.Value("RV"));
    // The track type is kept as sent, with no conversion, and must match one of the six names in
    // exact case.
    form.TrackType = query.Value("TT");
    static const std::set<std::string> kTypes = {"NATIONAL", "SX", "ENDURO", "TAG", "BAJA", "QUARRIES"};
    if (!kTypes.count(form.TrackType)) {
        throw BadRequest("Field TT is not a track type");
    }
    form.TrackCrc = Hex8(query, "TQ");

    form.Times.push_back(Time(query, 1));
    // Either key starts a second record, and then both must parse, so a TM2 without a TRT2 throws.
    if (query.Has("TM2") || query.Has("TRT2")) {
        form.Times.push_back(Time(query, 2));
    }

    form.Online = OneOrTwo(query, "OL");
    form.Racing = OneOrTwo(query, "RC");
    form.TourCode = Utf8(query.Value("TC"));
    // A tournament code must be present exactly when RC is 2: RC 1 with a code throws, and so does
    // RC 2 with an empty code.
    if ((form.Racing == 2) != !form.TourCode.empty()) {
        throw BadRequest("Fields RC and TC disagree: a tournament code comes with tournament racing only");
    }

    form.FT = Utf8(query.Value("FT"));
    form.GS = Utf8(query.Value("GS"));
    // CR and OS may be absent, and then their fields stay empty optionals, which
    // RaceReports::Store writes as NULL.
    if (query.Has("CR")) {
        form.GameCrc = Hex8(query, "CR");
    }
    form.SS = Utf8(query.Value("SS"));
    form.CT = Utf8(query.Value("CT"));
    form.RFS = Utf8(query.Value("RFS"));
    form.RFC = Utf8(query.Value("RFC"));
    if (auto os = query.Optional("OS")) {
        form.OS = Utf8(*os);
    }
    form.BMCF = Utf8(query.Value("BMCF"));
    // Unlike CR, BMOD is required.
    form.BMOD = Hex8(query, "BMOD");

    // Extra follows the order Pairs gives. Keys are kept as they are, and only the values are
    // encoded.
    for (const auto& [key, value] : query.Pairs()) {
        if (kKnownKeys.count(key)) {
            continue;
        }
        std::string encoded = SiteEncodeBase64(value);
        // Line breaks are stripped from the encoded text so each value in Extra stays on one line.
        encoded.erase(
            std::remove_if(encoded.begin(), encoded.end(), [](char c) { return c == '\r' || c == '\n'; }),
            encoded.end());
        form.Extra += (form.Extra.empty() ? "" : "&") + key + "=" + encoded;
    }
    return form;
}

} // namespace zvr
