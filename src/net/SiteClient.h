#pragma once

#include "net/HttpClient.h"
#include "net/SiteMessages.h"
#include "net/StatusSeverity.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"

#include <functional>
#include <memory>
#include <string>

// How the program talks to the league site: every request of the recorder and the track manager goes
// through one TSiteClient.
//
// Choices of our own beyond the plain HTTP exchange:
// - Every site request is bounded (kSiteRequestTimeOut by default): the socket's own time-out bounds each
//   look-up, connect, line and body read, and the request as a whole is broken off when it runs longer, so
//   a site that accepts the connection and then never answers, trickles its reply or never closes costs one
//   failed try instead of freezing the recorder. 0 or less: no bound.
// - The part of a query after "?" is posted whole, however long: the request body comes from a file and
//   its Content-Length from that file's size, so nothing bounds it and cutting a race report short would
//   only make the site refuse it.
// - The request body's file is made, written and deleted through one handle (platform::SelfDeletingFile:
//   on Windows a temporary, delete-on-close file, which never has to reach the disk and which the system
//   deletes even when the program dies), and the client sends the bytes written to it rather than reading
//   them back. Under Wine every file call crosses to the Wine server, so each call saved shows in a
//   Rebuild that asks the site about thousands of tracks.
// - One request at a time: a site request started while another one is waiting for the network (from a
//   timer or a click served meanwhile) fails at once instead of closing the running request's connection.
namespace zvr {

// ms; bound of one site request.
constexpr int kSiteRequestTimeOut = 30000;
// The age after which a request file in the temporary folder is surely no running request's: longer
// than a request's bound and its tries' pauses. Days.
constexpr double kLeftRequestFileAge = 5.0 / (24 * 60);
// ms; the pause between two tries of PostWithTries. The window does not respond meanwhile.
constexpr unsigned kPostTryPause = 3000;

// What every page shown from the site is told about the member and the program.
struct TSitePageFields {
    std::string Name;     // the selected profile; empty when none is
    std::string Password; // the member password
    std::string TourCode; // sent to the tournament page only
    std::string Rfc;      // the build fingerprint
    std::string Rfs;
    std::string Version; // the version text the window shows
};

// What a posting shows besides the status line while it runs; gone when the posting ends.
class TPostingProgress {
  public:
    virtual ~TPostingProgress() = default;
    virtual void ShowTry(int attempt) = 0;
};

// What the client works with; the main window supplies its own.
struct TSiteClientParts {
    const platform::FileSystem& Files;
    platform::Clock& Clock;    // the pauses between tries
    platform::EventLoop& Loop; // serves the request's own bound
    // Every request goes through it; its Body holds the last reply, and its header file is written to the
    // current folder.
    THttpClient& Http;
    // ms; the bound of one request, read at every request. 0 or less: none.
    std::function<int()> TimeOut;
    TShowStatus ShowStatus;
    // A posting's progress window, or null when the member does not want one.
    std::function<std::unique_ptr<TPostingProgress>()> OpenPostingProgress;
    // Read each time a page is shown.
    std::function<TSitePageFields()> PageFields;
    // Shows a page of the site (the recorder panel's browser).
    std::function<void(const std::string& url)> Navigate;
};

// How the post of a race report ended. Only Accepted means the site took it: a 2xx status line and a whole
// body (exactly its Content-Length when the reply names one). Once the request went out whole the site may
// have stored the race whatever came back, so every outcome after that but Accepted and Refused is
// uncertain, and a report is tried again only when it was not delivered.
enum class TPostOutcome {
    Accepted,
    NoConnection, // not delivered: no connection, or it failed before the request's last byte went out
    ServerError,  // uncertain: 5xx
    Refused,      // 4xx, or any other status that is no 2xx
    EmptyAnswer,  // uncertain: nothing but maybe a status line
    NoStatusLine, // uncertain: an answer that is no HTTP reply
    CutOff,       // uncertain: a body other than the length its reply named
    NoAnswer,     // uncertain: the request went out whole, then a time-out, a drop or a failure here
    Busy,         // another site request was running: nothing was sent
};

struct TPostResult {
    TPostOutcome Outcome = TPostOutcome::NoConnection;
    int Status = 0; // the reply's status, 0 when there was none
    bool Accepted() const { return Outcome == TPostOutcome::Accepted; }
    // Nothing reached the site: the report may be sent again by itself.
    bool NotDelivered() const {
        return Outcome == TPostOutcome::NoConnection || Outcome == TPostOutcome::Busy;
    }
    // The site may have it: it waits for the member.
    bool Uncertain() const { return !Accepted() && !NotDelivered() && Outcome != TPostOutcome::Refused; }
};

// The status line for an outcome that has words of its own; empty for Accepted and NoConnection, which the
// recorder words itself.
std::string PostResultText(const TPostResult& result);

class TSiteClient {
  public:
    explicit TSiteClient(TSiteClientParts parts);

    // SendSiteRequest: posts one query (page + "?" + body); true when the reply was read, whatever its
    // status. The reply body is then Reply(). False, without connecting, for a query without "?", while
    // another request runs, or when no temporary file can be made for the body (reported as NoTempFile).
    bool Send(const std::string& query);
    // Up to tries tries (at least one), kPostTryPause apart, each announced as "PostingTry" + number; true
    // as soon as one succeeds.
    bool PostWithTries(const std::string& query, int tries);
    // Posts a race report: up to tries tries, kPostTryPause apart, repeated only while a try was not
    // delivered (a request written whole is never written again). The reply's body is then Reply(),
    // whatever the outcome.
    TPostResult PostReport(const std::string& query, int tries);
    // A request is running (waiting for the network while the loop serves a timer or a click).
    bool Busy() const { return busy_; }
    // The body of the last reply read.
    const std::string& Reply() const;
    // Removes the request files that an interrupted request (the program killed or crashed while it
    // waited) left in the temporary folder: only names this client makes ("ZVR", up to four hexadecimal
    // digits, ".tmp") last written more than kLeftRequestFileAge ago by the system's clock, so a request of
    // another copy still running is left alone. How many went.
    std::size_t RemoveLeftRequestFiles() const;

    // page + "?NM=...&PW=...[&TC=...]&RFC=...&RFS=...&RV=...", every value base64-encoded.
    std::string PageUrl(const std::string& page, bool withTourCode) const;
    // The member, tournament and recording-stopped pages, shown through Navigate; a page that cannot be
    // shown is reported, never thrown.
    void ShowMemberInfo(const std::string& page);
    void ShowTournamentInfo(const std::string& page);
    void ShowRecordingStopped(const std::string& page);

  private:
    TPostResult Classify(bool read) const;

    TSiteClientParts parts_;
    bool busy_ = false;
    // The last Send got as far as writing its request whole.
    bool written_ = false;
};

} // namespace zvr
