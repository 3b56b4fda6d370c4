/*
 * Quotes a piece of the site's answer for a message and cuts anything over 60 characters, ending
 * it with "...".
 */
#include "tracks/TrackError.h"

namespace zvr {

std::string QuotedForMessage(const std::string& text) {
    constexpr std::size_t kShown = 60;
    if (text.size() <= kShown) {
        return "\"" + text + "\"";
    }
    return "\"" + text.substr(0, kShown) + "...\"";
}

} // namespace zvr
