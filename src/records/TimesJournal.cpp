/*
 * Keeps a tab-separated text journal of accepted race times and builds its entries from a race
 * report. Append writes one line per report: date, track type, track, then one "kind time" field
 * for each time. Read parses the whole file back and drops any line that is not whole or whose
 * fields do not parse. TimesOfReport decodes a report's fields into entries for Append, and
 * JournalDate makes the date text those entries carry.
 */
#include "records/TimesJournal.h"

#include "net/Base64.h"
#include "platform/HostFileStreams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace zvr {

namespace {

// Keeps empty parts and always returns at least one: "a,,b" gives "a", "", "b", and an empty text
// gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Accepts only a whole, finite, positive number; "65,5" and "65.5" both give 65.5, while "65.5s",
// "0" and "inf" give nothing.
std::optional<float> ParseTime(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    std::string plain = text; // the member's decimal comma reads as a point
    for (char& c : plain) {
        if (c == ',') {
            c = '.';
        }
    }
    char* end = nullptr;
    const float value = std::strtof(plain.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(value) || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// Writes at most three decimals and trims trailing zeros and a bare point: 65.5 gives "65.5", 60
// gives "60". snprintf always yields at least "0.000", so the trimming never meets an empty
// string.
std::string TimeText(float time) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(time));
    std::string text = buffer;
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// A field must be non-empty and free of tab, CR and LF, because any of these would shift the
// fields or split the line.
bool Plain(const std::string& field) {
    return field.find_first_of("\t\r\n") == std::string::npos && !field.empty();
}

} // namespace

TTimesJournal::TTimesJournal(std::filesystem::path hostPath) : path_(std::move(hostPath)) {}

// An empty list writes nothing and counts as success.
bool TTimesJournal::Append(const std::vector<TJournalTime>& times) const {
    if (times.empty()) {
        return true;
    }
    const TJournalTime& first = times.front();
    // Only the first time's date, track type and track are written; the other times add only their
    // kind and time.
    if (!Plain(first.When) || !Plain(first.TrackType) || !Plain(first.Track)) {
        return false;
    }
    std::string line = first.When + "\t" + first.TrackType + "\t" + first.Track;
    for (const TJournalTime& time : times) {
        line += "\t" + std::to_string(time.RaceKind) + " " + TimeText(time.Time);
    }
    line += "\n";
    // A line left cut off (the program ended in the middle of a write) must neither swallow this one nor
    // read as a shorter time: it is ended with a field no whole line has, so reading passes over it.
    {
        std::ifstream in = platform::OpenInputFile(path_, std::ios::binary | std::ios::ate);
        // Only the file's last byte is checked. A cut line gains the field "!", which has no space
        // in it, so Read drops that line, and the newline makes the new line start on its own.
        if (in && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            char last = '\n';
            in.get(last);
            if (last != '\n') {
                line.insert(0, "\t!\n");
            }
        }
    }
    // One write of the whole line at the end of the file.
    return platform::AppendToFile(path_, line);
}

// A missing or unreadable file yields no times.
std::vector<TJournalTime> TTimesJournal::Read() const {
    std::vector<TJournalTime> times;
    std::ifstream in = platform::OpenInputFile(path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            break; // a line still being written, or cut off: not whole
        }
        const std::vector<std::string> fields = Split(text.substr(start, end - start), '\t');
        start = end + 1;
        // A line needs a date, track type, track and at least one time; any other line is skipped.
        if (fields.size() < 4 || !Plain(fields[0]) || !Plain(fields[1]) || !Plain(fields[2])) {
            continue;
        }
        std::vector<TJournalTime> line;
        for (std::size_t i = 3; i < fields.size(); ++i) {
            const std::vector<std::string> pair = Split(fields[i], ' ');
            const std::optional<float> time = pair.size() == 2 ? ParseTime(pair[1]) : std::nullopt;
            // One bad pair drops the whole line, so a line's times are taken all together or not
            // at all.
            if (!time || pair[0].size() != 1 || pair[0][0] < '1' || pair[0][0] > '3') {
                line.clear();
                break;
            }
            line.push_back({fields[0], fields[1], fields[2], pair[0][0] - '0', *time});
        }
        times.insert(times.end(), line.begin(), line.end());
    }
    return times;
}

// Pairs without '=' are ignored, and a key given twice keeps its last value.
std::vector<TJournalTime> TimesOfReport(const std::string& reportText, const std::string& when) {
    std::map<std::string, std::string> values;
    for (const std::string& pair : Split(reportText, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            values[pair.substr(0, equals)] = DecodeBase64(pair.substr(equals + 1));
        }
    }
    std::vector<TJournalTime> times;
    // Only the records numbered 1 and 2 are looked at. A record is skipped when its time or kind
    // is missing, its kind is not one digit from 1 to 3, or its time does not parse.
    for (const char* number : {"1", "2"}) {
        const auto time = values.find(std::string("TM") + number);
        const auto kind = values.find(std::string("TRT") + number);
        if (time == values.end() || kind == values.end() || kind->second.size() != 1 ||
            kind->second[0] < '1' || kind->second[0] > '3') {
            continue;
        }
        if (const std::optional<float> seconds = ParseTime(time->second)) {
            // A missing TT or TN gives empty text, which Append refuses as not plain.
            times.push_back({when, values["TT"], values["TN"], kind->second[0] - '0', *seconds});
        }
    }
    return times;
}

std::string JournalDate(double oleDate) {
    // Days since 1899-12-30; the civil date from the day count (proleptic Gregorian calendar).
    const double rounded = std::floor(oleDate * 86400.0 + 0.5);
    long long seconds = static_cast<long long>(rounded);
    long long days = seconds / 86400;
    long long inDay = seconds % 86400;
    // Truncating division rounds toward zero, so a negative remainder moves into the previous day:
    // -0.25 gives days -1 and 64800 seconds, which prints as 1899-12-29 18:00:00.
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    // Example: 25569.5 gives z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, day 1, month 1
    // and year 1970, so it prints as "1970-01-01 12:00:00".
    long long z = days - 25569 + 719468; // to days since 0000-03-01 via the Unix epoch
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", year, month, day,
                  inDay / 3600, inDay / 60 % 60, inDay % 60);
    return buffer;
}

} // namespace zvr
