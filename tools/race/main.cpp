// zvr-race PREFIX --track NAME --type TYPE --rider NAME --time SECONDS [--laps 1|5|10] [--best-lap SECONDS]
// Leaves the high-score file a finished race leaves, as the game writes it, for the recorder to pick up.
#include "platform/Charset.h"
#include "race/RaceResult.h"

#include <charconv>
#include <exception>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: zvr-race PREFIX --track NAME --type TYPE --rider NAME --time SECONDS [--laps 1|5|10]\n"
    "                [--best-lap SECONDS]\n"
    "  Writes TERAFORM\\TYPE\\NAME.hs1 (.hs2 for 5 laps, .hs3 for 10) of the game in the Wine prefix\n"
    "  PREFIX with the rider's time in its place; --best-lap also updates the hot lap table.\n";

// The text is parsed as a double and narrowed to float, so "70s" or "abc" throw here. Sign and
// range are checked later, by RecordRace.
float ParseSeconds(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("Not a time: " + text);
    }
    return static_cast<float>(value);
}

// Any integer passes here; RecordRace rejects every count but 1, 5 and 10.
int ParseLaps(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("Not a lap count: " + text);
    }
    return value;
}

// Any kind other than 1 or 2 reads as "10 laps"; RecordRace only returns kinds 1 to 3.
const char* KindName(int kind) {
    return kind == 1 ? "hot lap" : kind == 2 ? "5 laps" : "10 laps";
}

} // namespace

int main(int argc, char** argv) {
    // PREFIX must come first. A leading dash means it was left out, and usage is printed with
    // status 2.
    if (argc < 2 || std::string(argv[1]).rfind("-", 0) == 0) {
        std::cerr << kUsage;
        return 2;
    }
    std::map<std::string, std::string> options;
    // Options come in key and value pairs. A key with no value, a key without "--", or a repeated
    // key such as "--time 70 --time 71" prints usage and returns 2 before any other check.
    for (int i = 2; i < argc; i += 2) {
        const std::string key = argv[i];
        if (i + 1 >= argc || key.rfind("--", 0) != 0 || options.count(key)) {
            std::cerr << kUsage;
            return 2;
        }
        options[key] = argv[i + 1];
    }
    try {
        // Names are checked in map order, so with several unknown keys, the alphabetically first
        // is reported.
        for (const auto& [key, value] : options) {
            if (key != "--track" && key != "--type" && key != "--rider" && key != "--time" &&
                key != "--laps" && key != "--best-lap") {
                throw std::invalid_argument("Unknown option " + key);
            }
        }
        for (const char* required : {"--track", "--type", "--rider", "--time"}) {
            if (!options.count(required)) {
                throw std::invalid_argument(std::string("Missing ") + required);
            }
        }

        zvr::RaceOptions race;
        race.Track = options["--track"];
        race.Type = options["--type"];
        // The rider name is converted to ANSI, the form the game stores in its rows. It must
        // convert exactly, and RecordRace then checks its byte length.
        const auto rider = zvr::platform::Utf8ToAnsiExact(options["--rider"]);
        if (!rider) {
            throw std::invalid_argument("The rider name has characters the game cannot store");
        }
        race.Rider = *rider;
        race.Time = ParseSeconds(options["--time"]);
        if (options.count("--laps")) {
            race.Laps = ParseLaps(options["--laps"]);
        }
        if (options.count("--best-lap")) {
            race.BestLap = ParseSeconds(options["--best-lap"]);
        }

        // The race's own file is reported first, then the hot lap file when there is a best lap.
        for (const zvr::RaceFile& file : zvr::RecordRace(argv[1], race)) {
            std::cout << "Wrote " << file.Path << " (" << KindName(file.Kind) << "): ";
            if (file.Row < 0) {
                std::cout << "the time was too slow for the table\n";
            } else {
                // The UTF-8 name as typed is printed, and the row is shown counting from 1.
                std::cout << options["--rider"] << " in row " << file.Row + 1 << " of 10\n";
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "zvr-race: " << e.what() << "\n" << kUsage;
        return 1;
    }
}
