#pragma once

#include <stdexcept>
#include <string>
#include <system_error>

namespace zvr::platform {

// A file that could not be opened, read or written. The message names the
// file as the program wrote it and says why.
class EFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Why a file operation failed, in the program's ANSI text and worded to follow a colon in a status line
// ("Unable to move track Hill_Climb: permission denied"): the system's own message, its first letter in
// lower case and without a final stop.
std::string ReasonText(const std::error_code& reason);
// The system's own message for reason, in ANSI, as each system words it; ReasonText tidies it.
std::string SystemReasonMessage(const std::error_code& reason);

} // namespace zvr::platform
