#pragma once

#include <string>

// How the main window talks to the league site: the form's operations SendSiteRequest, PostWithTries,
// ShowMemberInfo, ShowTournamentInfo and ShowRecordingStopped are defined in SiteRequests.cpp.
//
// Choices of our own beyond the plain HTTP exchange:
// - Every site request is bounded by TfrmMain::SiteRequestTimeOut (kSiteRequestTimeOut by default): the
//   socket's own time-out bounds each look-up, connect, line and body read, and the request as a whole is
//   broken off when it runs longer, so a site that accepts the connection and then never answers, trickles
//   its reply or never closes costs one failed try instead of freezing the recorder. 0 or less: no bound.
// - The part of a query after "?" is posted whole, however long: the request body comes from a file and
//   its Content-Length from that file's size, so nothing bounds it and cutting a race report short would
//   only make the site refuse it.
// - One request at a time: a site request started while another one is waiting for the network (from a
//   timer or a click served meanwhile) fails at once instead of closing the running request's connection.
namespace zvr {

// ms; bound of one site request.
constexpr int kSiteRequestTimeOut = 30000;
// ms; the pause between two tries of PostWithTries. The window does not respond meanwhile.
constexpr unsigned kPostTryPause = 3000;

// The site requests' status messages. Their wording is held base64-encoded in the program and decoded
// when shown.
enum class SiteMessage {
    NoTempFile, // no temporary file for the request body
    PostingTry, // followed by the try number
    LoadingMemberPage,
    LoadingTournamentPage,
    MemberPageFailed, // also the recording-stopped page
    TournamentPageFailed,
};

std::string SiteMessageText(SiteMessage message);

} // namespace zvr
