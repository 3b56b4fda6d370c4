/*
 * Posts queries to the league site through the one shared THttpClient and turns what came back
 * into outcomes and status text. Send splits a query at "?", writes the body into a self-deleting
 * temporary file, marks the client busy and bounds the whole request with a loop timer that aborts
 * it. It then hands the written bytes to PostFileBytes. PostWithTries and PostReport repeat Send
 * with pauses, PostReport only while Classify finds nothing was delivered; Classify reads the
 * status, body and Content-Length the client kept from the last Send, plus the written_ flag Send
 * sets. Page addresses carry the member's fields base64-encoded and are shown through Navigate,
 * with failures reported rather than thrown.
 */
#include "net/SiteClient.h"

#include "net/Base64.h"
#include "net/SiteMessages.h"
#include "platform/TempFiles.h"

#include <cctype>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zvr {

namespace {

// Breaks the request off when it outlives its bound; the waits inside the request serve the loop, so the
// timer fires while they wait.
class RequestDeadline {
  public:
    RequestDeadline(platform::EventLoop& loop, int ms, THttpClient& client) : loop_(loop) {
        if (ms > 0) {
            // The callback stops its own timer before aborting, so it acts once and the destructor
            // later finds id_ already 0; with ms at 0 or less no timer is started and the request
            // has no overall bound.
            id_ = loop_.StartTimer(static_cast<unsigned>(ms), [this, &client] {
                Stop();
                client.Abort();
            });
        }
    }
    ~RequestDeadline() { Stop(); }
    RequestDeadline(const RequestDeadline&) = delete;
    RequestDeadline& operator=(const RequestDeadline&) = delete;

  private:
    void Stop() {
        if (id_ != 0) {
            loop_.StopTimer(id_);
            id_ = 0;
        }
    }

    platform::EventLoop& loop_;
    platform::EventLoop::TimerId id_ = 0;
};

// Holds the flag true for its own lifetime and clears it on every way out of Send, exceptions
// included.
class BusyFlag {
  public:
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    bool& flag_;
};

// "ZVR" and one to four hexadecimal digits, then ".tmp": the names the temporary-file call makes for us.
bool IsRequestFileName(const std::string& name) {
    // Lengths 8 to 11 are "ZVR" (3), one to four digits and ".tmp" (4); for "ZVR1A.tmp" (9
    // characters) the loop checks positions 3 and 4.
    if (name.size() < 8 || name.size() > 11 || name.compare(0, 3, "ZVR") != 0 ||
        name.compare(name.size() - 4, 4, ".tmp") != 0) {
        return false;
    }
    for (std::size_t i = 3; i + 4 < name.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

TSiteClient::TSiteClient(TSiteClientParts parts) : parts_(std::move(parts)) {}

const std::string& TSiteClient::Reply() const {
    return parts_.Http.Body;
}

bool TSiteClient::Send(const std::string& query) {
    // Cleared before the busy check, so a refused call leaves written_ false and reads as not
    // delivered.
    written_ = false;
    if (busy_) {
        return false;
    }
    BusyFlag busy(busy_);

    // The request body's file lives for one try and goes on every way out; the system deletes it itself
    // should the program die meanwhile (where it can: RemoveLeftRequestFiles clears the rest at start).
    const platform::FileSystem& files = parts_.Files;
    const std::string folder = platform::GetTempPath();
    platform::SelfDeletingFile request;
    if (folder.empty() || !request.Create(files, folder, "ZVR")) {
        parts_.ShowStatus(texts::site::kNoTempFile.Reveal(), TSeverity::Failure);
        return false;
    }

    bool posting = false;
    try {
        // Without "?" the address is empty, and the client refuses it before connecting.
        const std::size_t mark = query.find('?');
        const std::string url = mark == std::string::npos ? std::string() : query.substr(0, mark);
        std::string body = mark == std::string::npos ? std::string() : query.substr(mark + 1);
        if (!request.Write(body.data(), body.size())) {
            throw std::runtime_error("Cannot write file \"" + request.Path() + "\"");
        }

        const int timeOut = parts_.TimeOut();
        parts_.Http.OutputFileMode = true;
        // A negative bound becomes 0 for the socket's own time-out, and the deadline below is
        // armed only for a positive one.
        parts_.Http.TimeOut = timeOut > 0 ? timeOut : 0;
        // Declared inside the try so its destructor stops the timer before the catch or the return
        // runs.
        RequestDeadline deadline(parts_.Loop, timeOut, parts_.Http);
        // Set only after the file write, so a failure before the request starts never reads
        // RequestWritten left over from an earlier request.
        posting = true;
        // The file holds exactly the body just written: the client sends those bytes instead of reading
        // them back.
        parts_.Http.PostFileBytes(url, files.HostPath(request.Path()).string(), std::move(body));
    } catch (...) {
        // True only when the request's last byte went out, which Classify turns into NoAnswer
        // instead of NoConnection.
        written_ = posting && parts_.Http.RequestWritten();
        // The caller reports the failure in its own words.
        return false;
    }
    // Any reply read without an exception counts, whatever its status.
    written_ = true;
    return true;
}

bool TSiteClient::PostWithTries(const std::string& query, int tries) {
    std::unique_ptr<TPostingProgress> progress = parts_.OpenPostingProgress();
    int attempt = 1;
    auto announce = [&] {
        parts_.ShowStatus(texts::site::kPostingTry.Reveal() + std::to_string(attempt),
                          TSeverity::Information);
        if (progress) {
            progress->ShowTry(attempt);
        }
    };

    announce();
    bool posted = Send(query);
    // A tries of 0 or less still makes the first try.
    while (!posted && attempt < tries) {
        parts_.Clock.Sleep(kPostTryPause);
        ++attempt;
        announce();
        posted = Send(query);
    }
    return posted;
}

TPostResult TSiteClient::Classify(bool read) const {
    if (!read) {
        return {written_ ? TPostOutcome::NoAnswer : TPostOutcome::NoConnection, 0};
    }
    const int status = parts_.Http.StatusCode();
    // No status line was parsed: an empty body means nothing came at all.
    if (status == 0) {
        return {Reply().empty() ? TPostOutcome::EmptyAnswer : TPostOutcome::NoStatusLine, 0};
    }
    if (status >= 500) {
        return {TPostOutcome::ServerError, status};
    }
    // Everything outside 200 to 299 and below 500, such as 1xx and 3xx, counts as refused.
    if (status < 200 || status > 299) {
        return {TPostOutcome::Refused, status};
    }
    if (Reply().empty()) {
        return {TPostOutcome::EmptyAnswer, status};
    }
    // A reply naming Content-Length 120 with 80 body bytes read gives CutOff; a reply naming none
    // is not checked.
    if (const std::optional<std::uint64_t> length = parts_.Http.ReplyContentLength();
        length && *length != Reply().size()) {
        return {TPostOutcome::CutOff, status};
    }
    return {TPostOutcome::Accepted, status};
}

// A try is repeated only when the site cannot have the report: once the request went out whole, a second
// try would give a site that stored it before failing the same race twice.
TPostResult TSiteClient::PostReport(const std::string& query, int tries) {
    if (busy_) {
        return {TPostOutcome::Busy, 0};
    }
    std::unique_ptr<TPostingProgress> progress = parts_.OpenPostingProgress();
    TPostResult result;
    for (int attempt = 1;; ++attempt) {
        parts_.ShowStatus(texts::site::kPostingTry.Reveal() + std::to_string(attempt),
                          TSeverity::Information);
        if (progress) {
            progress->ShowTry(attempt);
        }
        // Cleared so that a try that reads nothing is not judged on the previous reply's body.
        parts_.Http.Body.clear();
        result = Classify(Send(query));
        // Only NoConnection is tried again; every other outcome, certain or not, ends the posting.
        if (result.Outcome != TPostOutcome::NoConnection || attempt >= tries) {
            return result;
        }
        parts_.Clock.Sleep(kPostTryPause);
    }
}

std::size_t TSiteClient::RemoveLeftRequestFiles() const {
    const std::string folder = platform::GetTempPath();
    if (folder.empty()) {
        return 0;
    }
    const double now = platform::SystemClock().Now();
    std::size_t removed = 0;
    // The wildcard can match more names than the client makes, so each one is checked again
    // strictly before anything is deleted.
    for (const std::string& name : parts_.Files.ListFiles(folder + "ZVR*.tmp")) {
        if (!IsRequestFileName(name)) {
            continue;
        }
        const std::string path = folder + name;
        const std::optional<double> written = parts_.Files.FileAge(path);
        // Both times are in days, like kLeftRequestFileAge; a file whose age cannot be read is
        // kept.
        if (written && now - *written > kLeftRequestFileAge && parts_.Files.DeleteFile(path)) {
            ++removed;
        }
    }
    return removed;
}

std::string PostResultText(const TPostResult& result) {
    switch (result.Outcome) {
    case TPostOutcome::Refused:
        // The held text ends with "(HTTP ", so the status and ")" complete it.
        return texts::site::kReportRefused.Reveal() + std::to_string(result.Status) + ")";
    case TPostOutcome::ServerError:
        return texts::site::kReportServerError.Reveal() + std::to_string(result.Status) + ")";
    case TPostOutcome::EmptyAnswer:
        return texts::site::kReportEmpty.Reveal();
    case TPostOutcome::NoStatusLine:
        return texts::site::kReportNoStatusLine.Reveal();
    case TPostOutcome::CutOff:
        return texts::site::kReportCutOff.Reveal();
    case TPostOutcome::NoAnswer:
        return texts::site::kReportNoAnswer.Reveal();
    case TPostOutcome::Busy:
        return texts::site::kSiteBusy.Reveal();
    case TPostOutcome::Accepted:
    case TPostOutcome::NoConnection:
        break;
    }
    return {};
}

std::string TSiteClient::PageUrl(const std::string& page, bool withTourCode) const {
    const TSitePageFields fields = parts_.PageFields();
    // TC goes only to the tournament page and sits between PW and RFC; every value is
    // base64-encoded.
    std::string url = page + "?NM=" + EncodeBase64(fields.Name) + "&PW=" + EncodeBase64(fields.Password);
    if (withTourCode) {
        url += "&TC=" + EncodeBase64(fields.TourCode);
    }
    url += "&RFC=" + EncodeBase64(fields.Rfc) + "&RFS=" + EncodeBase64(fields.Rfs) +
           "&RV=" + EncodeBase64(fields.Version);
    return url;
}

void TSiteClient::ShowMemberInfo(const std::string& page) {
    parts_.ShowStatus(texts::site::kLoadingMemberPage.Reveal(), TSeverity::Information);
    try {
        parts_.Navigate(PageUrl(page, false));
    } catch (...) {
        parts_.ShowStatus(texts::site::kMemberPageFailed.Reveal(), TSeverity::Failure);
    }
}

void TSiteClient::ShowTournamentInfo(const std::string& page) {
    parts_.ShowStatus(texts::site::kLoadingTournamentPage.Reveal(), TSeverity::Information);
    try {
        parts_.Navigate(PageUrl(page, true));
    } catch (...) {
        parts_.ShowStatus(texts::site::kTournamentPageFailed.Reveal(), TSeverity::Failure);
    }
}

// Unlike the other two pages no loading status is shown, and a failure uses the member page's
// text.
void TSiteClient::ShowRecordingStopped(const std::string& page) {
    try {
        parts_.Navigate(PageUrl(page, false));
    } catch (...) {
        parts_.ShowStatus(texts::site::kMemberPageFailed.Reveal(), TSeverity::Failure);
    }
}

} // namespace zvr
