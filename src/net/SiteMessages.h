#pragma once

#include <string>

namespace zvr {

// The site requests' status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class SiteMessage {
    NoTempFile, // no temporary file for the request body
    PostingTry, // followed by the try number
    LoadingMemberPage,
    LoadingTournamentPage,
    MemberPageFailed, // also the recording-stopped page
    TournamentPageFailed,
    ReportRefused,      // followed by the status and ")"
    ReportServerError,  // followed by the status and ")"
    ReportEmpty,
    ReportNoStatusLine,
    SiteBusy,
};

std::string SiteMessageText(SiteMessage message);

} // namespace zvr
