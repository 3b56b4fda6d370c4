#pragma once

#include <stdexcept>
#include <string>

namespace zvr {

// A failure of a track manager operation that the operation does not handle itself: a damaged answer from
// the league site or a database file that cannot be written. It ends the operation and reaches the
// application's error handler, which shows its message on the status line.
class ETrackError : public std::runtime_error {
  public:
    explicit ETrackError(const std::string& message) : std::runtime_error(message) {}
};

// A piece of the site's answer for a failure message: in double quotes, cut to its first 60 characters.
std::string QuotedForMessage(const std::string& text);

} // namespace zvr
