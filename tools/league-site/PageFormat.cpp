/*
 * Turns stored values into the texts the league pages show: race times, UTC moments, race types
 * and play modes.
 */
#include "league-site/PageFormat.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace zvr {

std::string FormatRaceTime(double time) {
    char text[32];
    // Narrowing to float first makes to_chars give the shortest text for the game's value. A
    // stored 65.4300003051758 becomes 65.43f and prints as "65.43".
    const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(time));
    return std::string(text, result.ptr);
}

std::string FormatWhen(double unixTime) {
    using namespace std::chrono;
    // Seconds are floored, so a moment at 18:04:59.9 still shows as 18:04.
    const sys_seconds moment{seconds{static_cast<long long>(std::floor(unixTime))}};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss clock{moment - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d UTC", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    return text;
}

std::string RaceTypeName(int raceType) {
    switch (raceType) {
    case 1:
        return "Hot lap";
    case 2:
        return "5 laps";
    case 3:
        return "10 laps";
    // Any other number is shown as it is, such as "Race type 7".
    default:
        return "Race type " + std::to_string(raceType);
    }
}

std::string ModeName(int online) {
    // Every value other than 1, not just 2, reads as single-player.
    return online == 1 ? "multi-player" : "single-player";
}

} // namespace zvr
