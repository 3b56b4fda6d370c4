#pragma once

#include "net/HeldText.h"

// The site requests' status messages. Their wording is held base64-encoded in the program and revealed where
// it is shown.
namespace zvr::texts::site {

// No temporary file for the request body.
inline constexpr auto kNoTempFile =
    HeldText{"No temporary file could be made for the request to the league site"};
// Followed by the try number.
inline constexpr auto kPostingTry = HeldText{"Posting to the league site, try "};
inline constexpr auto kLoadingMemberPage = HeldText{"Loading your member page"};
inline constexpr auto kLoadingTournamentPage = HeldText{"Loading the tournament page"};
// Also shown for the recording-stopped page.
inline constexpr auto kMemberPageFailed = HeldText{"The member page could not be loaded"};
inline constexpr auto kTournamentPageFailed = HeldText{"The tournament page could not be loaded"};
// A race report the site did not accept; the first two are followed by the status and ")".
inline constexpr auto kReportRefused = HeldText{"The league site refused the race report (HTTP "};
inline constexpr auto kReportServerError = HeldText{"The league site answered with an error (HTTP "};
inline constexpr auto kReportEmpty = HeldText{"The league site sent an empty answer"};
inline constexpr auto kReportNoStatusLine = HeldText{"The league site sent an answer without a status line"};
inline constexpr auto kReportCutOff = HeldText{"The league site's answer was cut off"};
inline constexpr auto kReportNoAnswer = HeldText{"The league site gave no answer to the race report"};
inline constexpr auto kSiteBusy = HeldText{"Another request to the league site is running"};

} // namespace zvr::texts::site
