#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "net/HeaderList.h"
#include "net/SockClient.h"
#include "platform/RewrittenFile.h"

namespace zvr {

// Extra request header values; the program sets none of them, and only
// Cookie can become non-empty, by a redirect that carried one.
struct THeaderInfo {
    std::string LocalMailAddress;
    std::string LocalProgram;
    std::string Cookie;
    std::string Referer;
    std::string UserId;
    std::string Password;
};

// Request kinds; the value is passed to OnSuccess and OnFailure.
enum THttpRequest : std::uint8_t {
    httpGet,
    httpOptions,
    httpHead,
    httpPost,
    httpPut,
    httpPatch,
    httpCopy,
    httpMove,
    httpDelete,
    httpLink,
    httpUnlink,
    httpTrace,
    httpNoMethod, // no method word in the request line
};

// A request went round in redirects or repeated replies for too long.
class EHttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// HTTP/1.0 client: one request per connection, the reply body read to the
// peer's close, redirects followed on new connections. A request returns only
// when all of that is over, serving the event loop while it waits.
class THttpClient : public TSockClient {
  public:
    using TResultEvent = std::function<void(TSockClient& sender, std::uint8_t cmd)>;

    // A request makes at most this many passes (redirects and replies with
    // status 299 or 303 to 399 included) before it fails.
    static constexpr int kMaxPasses = 10;

    explicit THttpClient(platform::EventLoop& loop);
    ~THttpClient() override;

    // ms; with OutputFileMode the reply header's file is held open from one reply to the next while
    // replies follow each other within this time (the questions of a Rebuild), and let go after it.
    static constexpr unsigned kHeaderFileHold = 1000;

    // Published properties (the socket ones are inherited).
    std::string Body = "Default.htm";
    std::string Header = "Head.txt";
    // With OutputFileMode: where the reply header goes when the file named by Header cannot be written (a
    // current folder that is read-only or gone). Empty: such a request fails.
    std::string HeaderFallback;
    THeaderInfo HeaderInfo;
    bool InputFileMode = false;
    bool OutputFileMode = false;
    TNotifyEvent OnAboutToSend;
    TResultEvent OnSuccess;
    TResultEvent OnFailure;
    THandlerEvent OnRedirect;
    TNotifyEvent OnAuthenticationNeeded;

    void Abort() override;

    virtual void ExecuteRequest();
    virtual void ParseUrl();
    virtual void BuildRequestHeader();
    virtual void ReadReplyHeader();
    virtual void SendRequest();

    // With OutputFileMode data names a file whose bytes are the request body;
    // otherwise data is the body text and is URL-encoded first. Only POST
    // sends a body.
    virtual void Options(const std::string& url, const std::string& data);
    virtual void Get(const std::string& url, const std::string& data);
    virtual void Post(const std::string& url, const std::string& data);
    virtual void Put(const std::string& url, const std::string& data);
    virtual void Head(const std::string& url, const std::string& data);
    virtual void Patch(const std::string& url, const std::string& data);
    virtual void Delete(const std::string& url, const std::string& data);
    virtual void Trace(const std::string& url, const std::string& data);
    virtual void Copy(const std::string& url, const std::string& data);
    virtual void Move(const std::string& url, const std::string& data);
    virtual void Link(const std::string& url, const std::string& data);
    virtual void Unlink(const std::string& url, const std::string& data);
    // Post with OutputFileMode for a caller that has just written the file named fileName itself: bytes
    // are that file's content, sent as they are (their count as the Content-Length) instead of being read
    // back from the file. Everything else is Post(url, fileName).
    void PostFileBytes(const std::string& url, const std::string& fileName, std::string bytes);

    std::uint8_t RequestKind() const { return requestKind_; }
    const std::string& RequestUrl() const { return requestUrl_; }
    const std::string& RequestPath() const { return requestPath_; }
    const std::string& SendData() const { return sendData_; }
    const std::string& RedirectLocation() const { return redirectLocation_; }
    const std::string& ReceivedCookie() const { return receivedCookie_; }
    const THeaderList& HeaderLines() const { return headerLines_; }
    // The last request went out whole on some pass (its last byte handed to the network): from then on the
    // server may have acted on it, whatever happens to the reply.
    bool RequestWritten() const { return requestWritten_; }
    // The Content-Length the last reply named; nothing when it named none or no number.
    std::optional<std::uint64_t> ReplyContentLength() const { return replyContentLength_; }

  protected:
    void SetRequestUrl(const std::string& url) { requestUrl_ = url; }

  private:
    void Request(THttpRequest kind, const std::string& url, const std::string& data);
    // Connect to the end of the body, then the status's own events.
    void RunPass();
    // The reply's header lines as they came, into text; the status code, cookie and redirect are taken
    // from them on the way.
    void ReadHeaderLines(std::string& text);
    std::uint64_t SendDataSize();

    std::uint8_t requestKind_ = httpGet;
    std::string requestUrl_;
    std::string requestPath_;
    std::string sendData_;
    // With OutputFileMode, the bytes of the file named by sendData_ as the request header counted them.
    std::string fileBody_;
    // The file's bytes as the caller of PostFileBytes wrote them, during that call.
    std::optional<std::string> writtenFileBody_;
    std::string redirectLocation_;
    std::string receivedCookie_;
    THeaderList headerLines_;
    // Lets the header file go kHeaderFileHold ms from now, unless a reply comes first.
    void HoldHeaderFile();
    void StopHeaderFileRelease();

    // With OutputFileMode, the reply header's file, held from one reply to the next.
    platform::RewrittenFile headerFile_;
    platform::EventLoop::TimerId headerFileRelease_ = 0;
    bool urlEncode_ = true;
    bool requestWritten_ = false;
    std::optional<std::uint64_t> replyContentLength_;
};

} // namespace zvr
