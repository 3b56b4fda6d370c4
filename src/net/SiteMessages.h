#pragma once

#include "net/HeldText.h"

// The site requests' status messages. Their wording is held base64-encoded in the program and revealed where
// it is shown.
namespace zvr::texts::site {

// No temporary file for the request body.
inline constexpr HeldText kNoTempFile{"No temporary file could be made for the request to the league site"};
// Followed by the try number.
inline constexpr HeldText kPostingTry{"Posting to the league site, try "};
inline constexpr HeldText kLoadingMemberPage{"Loading your member page"};
inline constexpr HeldText kLoadingTournamentPage{"Loading the tournament page"};
// Also shown for the recording-stopped page.
inline constexpr HeldText kMemberPageFailed{"The member page could not be loaded"};
inline constexpr HeldText kTournamentPageFailed{"The tournament page could not be loaded"};
// A race report the site did not accept; the first two are followed by the status and ")".
inline constexpr HeldText kReportRefused{"The league site refused the race report (HTTP "};
inline constexpr HeldText kReportServerError{"The league site answered with an error (HTTP "};
inline constexpr HeldText kReportEmpty{"The league site sent an empty answer"};
inline constexpr HeldText kReportNoStatusLine{"The league site sent an answer without a status line"};
inline constexpr HeldText kSiteBusy{"Another request to the league site is running"};

} // namespace zvr::texts::site
