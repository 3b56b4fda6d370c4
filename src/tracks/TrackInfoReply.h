#pragma once

#include <cstdint>
#include <string>

namespace zvr {

// What the league site's track-info page answered about one track: "N/A" for a track it does not know, a
// decimal number, a comma and the display name for one it knows, and text without a comma when it refused
// the log-on.
struct TTrackInfoReply {
    enum class Kind {
        Named,    // Code and Name hold the site's values
        NotKnown, // "N/A"; Name holds "N/A"
        BadData,  // 100 characters or more
        NoComma,  // the log-on was refused
    };
    Kind Result = Kind::NoComma;
    std::int32_t Code = -1;
    std::string Name; // at most 100 characters, byte for byte
};

// Classifies a reply. A reply whose part before the first comma is not a decimal integer throws ETrackError
// naming that part: the site sent something the program cannot store as a track number.
TTrackInfoReply ParseTrackInfoReply(const std::string& reply);

} // namespace zvr
