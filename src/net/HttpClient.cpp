#include "net/HttpClient.h"

#include <charconv>
#include <fstream>

#include "platform/HostFileStreams.h"
#include <iterator>
#include <stdexcept>

#include "net/UrlCodec.h"

namespace zvr {

namespace {

constexpr const char* kMethodWords[] = {"GET ",  "OPTIONS ", "HEAD ", "POST ",   "PUT ",   "PATCH ", "COPY ",
                                        "MOVE ", "DELETE ",  "LINK ", "UNLINK ", "TRACE ", ""};

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string WithoutLineEnd(std::string line) {
    if (!line.empty() && line.back() == '\n') {
        line.pop_back();
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// Position of the n-th (1-based) occurrence of c, or npos.
std::size_t NthPosition(const std::string& text, char c, int n) {
    std::size_t pos = std::string::npos;
    for (int i = 0; i < n; ++i) {
        pos = text.find(c, pos == std::string::npos ? 0 : pos + 1);
        if (pos == std::string::npos) {
            break;
        }
    }
    return pos;
}

int ParsePortNumber(const std::string& text) {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') {
        ++first;
    }
    auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) {
        throw std::invalid_argument("'" + text + "' is not a valid integer value");
    }
    return value;
}

// The second blank-separated field of the status line as a number, 0 when
// it is none.
std::uint16_t StatusFromLine(const std::string& line) {
    std::string text = WithoutLineEnd(line);
    std::size_t start = text.find_first_not_of(' ', text.find(' ', text.find_first_not_of(' ')));
    if (start == std::string::npos) {
        return 0;
    }
    std::string field = text.substr(start, text.find(' ', start) - start);
    unsigned value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size() || value > 0xFFFF) {
        return 0;
    }
    return static_cast<std::uint16_t>(value);
}

// The value of a header line whose name and blank take the first `start` characters.
std::string ValueAfter(const std::string& line, std::size_t start) {
    return start < line.size() ? WithoutLineEnd(line.substr(start)) : std::string();
}

std::string FirstField(const std::string& text) {
    return text.substr(0, text.find(' '));
}

// A Content-Length value: decimal digits, blanks around them allowed; nothing for anything else.
std::optional<std::uint64_t> LengthValue(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    const std::size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

THttpClient::THttpClient(platform::EventLoop& loop) : TSockClient(loop) {}

THttpClient::~THttpClient() {
    StopHeaderFileRelease();
}

void THttpClient::HoldHeaderFile() {
    StopHeaderFileRelease();
    headerFileRelease_ = Loop().StartTimer(kHeaderFileHold, [this] {
        StopHeaderFileRelease();
        headerFile_.Release();
    });
}

void THttpClient::StopHeaderFileRelease() {
    if (headerFileRelease_ != 0) {
        Loop().StopTimer(headerFileRelease_);
        headerFileRelease_ = 0;
    }
}

void THttpClient::Abort() {
    SetEventSeen();
    Cancel();
}

void THttpClient::Request(THttpRequest kind, const std::string& url, const std::string& data) {
    requestUrl_ = url;
    std::string body = data;
    if (!OutputFileMode && urlEncode_) {
        TUrlCodec codec;
        codec.InputString = data;
        body = codec.Encode();
    }
    sendData_ = body;
    requestKind_ = kind;
    requestWritten_ = false;
    ExecuteRequest();
}

void THttpClient::Options(const std::string& url, const std::string& data) {
    Request(httpOptions, url, data);
}
void THttpClient::Get(const std::string& url, const std::string& data) {
    Request(httpGet, url, data);
}
void THttpClient::Post(const std::string& url, const std::string& data) {
    Request(httpPost, url, data);
}
void THttpClient::PostFileBytes(const std::string& url, const std::string& fileName, std::string bytes) {
    struct Forget {
        std::optional<std::string>& bytes;
        ~Forget() { bytes.reset(); }
    } forget{writtenFileBody_};
    writtenFileBody_ = std::move(bytes);
    Request(httpPost, url, fileName);
}
void THttpClient::Put(const std::string& url, const std::string& data) {
    Request(httpPut, url, data);
}
void THttpClient::Head(const std::string& url, const std::string& data) {
    Request(httpHead, url, data);
}
void THttpClient::Patch(const std::string& url, const std::string& data) {
    Request(httpPatch, url, data);
}
void THttpClient::Delete(const std::string& url, const std::string& data) {
    Request(httpDelete, url, data);
}
void THttpClient::Trace(const std::string& url, const std::string& data) {
    Request(httpTrace, url, data);
}
void THttpClient::Copy(const std::string& url, const std::string& data) {
    Request(httpCopy, url, data);
}
void THttpClient::Move(const std::string& url, const std::string& data) {
    Request(httpMove, url, data);
}
void THttpClient::Link(const std::string& url, const std::string& data) {
    Request(httpLink, url, data);
}
void THttpClient::Unlink(const std::string& url, const std::string& data) {
    Request(httpUnlink, url, data);
}

void THttpClient::ExecuteRequest() {
    for (int pass = 1;; ++pass) {
        ParseUrl();
        BuildRequestHeader();
        FireNotify(OnAboutToSend);
        RunPass();

        const int status = StatusCode();
        if (status >= 300 && status <= 398) {
            if (!receivedCookie_.empty()) {
                HeaderInfo.Cookie = receivedCookie_;
            }
            bool handled = false;
            if (OnRedirect) {
                THandlerEvent handler = OnRedirect;
                handler(*this, handled);
            }
            if (handled) {
                return;
            }
            if (requestUrl_.find('/') == std::string::npos) {
                // A bare name stays on the current server, its port included.
                std::string url = "http://";
                url += Host;
                if ((Port & 0xFFFF) != 80) {
                    url += ':';
                    url += std::to_string(Port & 0xFFFF);
                }
                url += '/';
                requestUrl_ = url + requestUrl_;
            }
        }
        if (status == 401) {
            FireNotify(OnAuthenticationNeeded);
        }
        if (status < 299 || status > 399) {
            return;
        }
        if (pass >= kMaxPasses) {
            throw EHttpError("Too many redirections: still status " + std::to_string(status) + " after " +
                             std::to_string(pass) + " requests");
        }
    }
}

void THttpClient::RunPass() {
    try {
        Connect();
        SendRequest();
        SetStatusCode(0);
        replyContentLength_.reset();
        ReadReplyHeader();
        if (InputFileMode) {
            CaptureFile(Body);
        } else {
            Body.clear();
            Body = CaptureString(-1);
        }
        const int status = StatusCode();
        if (status < 299) {
            if (OnSuccess) {
                TResultEvent handler = OnSuccess;
                handler(*this, requestKind_);
            }
            ReportStatus(2, "Transaction Completed");
        } else if (status == 300 || status == 301 || status == 302) {
            requestUrl_ = redirectLocation_;
        } else if (status >= 400) {
            if (OnFailure) {
                TResultEvent handler = OnFailure;
                handler(*this, requestKind_);
            }
        }
    } catch (...) {
        try {
            Disconnect();
        } catch (...) {
            // The first failure is the one worth reporting.
        }
        throw;
    }
    Disconnect();
}

void THttpClient::ParseUrl() {
    const std::string url = requestUrl_;
    if (url.empty()) {
        throw EHttpError("Empty URL");
    }
    if (Port == 0) {
        Port = 80;
    }

    std::string path;
    const bool hasSlashes = url.find("//") != std::string::npos;
    if (hasSlashes) {
        std::size_t third = NthPosition(url, '/', 3);
        if (third != std::string::npos && third + 1 < url.size()) {
            path = url.substr(third);
        }
    } else if (std::size_t first = url.find('/'); first != std::string::npos) {
        path = url.substr(first);
    }

    if (std::size_t colon = url.find(':'); colon != std::string::npos) {
        std::string scheme = LowerAscii(url.substr(0, colon));
        if (scheme == "gopher") {
            Port = 70;
        } else if (scheme == "ftp") {
            Port = 21;
        } else if (scheme == "https") {
            throw EHttpError("HTTP Secure Socket is not supported");
        } else {
            Port = 80;
        }
    }

    std::string host;
    if (hasSlashes) {
        std::size_t second = NthPosition(url, '/', 2);
        std::size_t third = url.find('/', second + 1);
        host = url.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
    } else if (url.front() != '/') {
        host = url.substr(0, url.find('/'));
    }
    if (std::size_t colon = host.find(':'); colon != std::string::npos) {
        Port = ParsePortNumber(host.substr(colon + 1));
        host.erase(colon);
    }
    if (!host.empty()) {
        Host = host;
    }

    if (path.empty()) {
        path.push_back('/');
        requestUrl_.push_back('/');
    }
    requestPath_ = path;
}

namespace {

std::string FileBytes(const std::string& fileName) {
    std::ifstream file = platform::OpenInputFile(platform::HostPathFromUtf8(fileName));
    if (!file) {
        throw std::runtime_error("Cannot open file \"" + fileName + "\"");
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

// The file is read once for its size and its sending, so the two always agree.
std::uint64_t THttpClient::SendDataSize() {
    if (!OutputFileMode) {
        return sendData_.size();
    }
    fileBody_ = writtenFileBody_ ? *writtenFileBody_ : FileBytes(sendData_);
    return fileBody_.size();
}

void THttpClient::BuildRequestHeader() {
    headerLines_.Clear();
    const std::string& target = Proxy.empty() ? requestPath_ : requestUrl_;
    const std::size_t kind = requestKind_ <= httpNoMethod ? requestKind_ : std::size_t{httpNoMethod};
    headerLines_.Add(kMethodWords[kind] + target + " HTTP/1.0");
    if (!Proxy.empty()) {
        headerLines_.Add("Proxy-Connection: Keep-Alive");
        headerLines_.Add("Host: " + Host);
    }
    headerLines_.SetHeaderValue("Host", Host);
    headerLines_.Add("Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff");
    headerLines_.Add("Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript");
    if (!HeaderInfo.Cookie.empty()) {
        headerLines_.SetHeaderValue("Cookie", HeaderInfo.Cookie);
    }
    headerLines_.Add("Content-type: application/x-www-form-urlencoded");
    if (requestKind_ == httpPost) {
        headerLines_.Add("Content-Length: " + std::to_string(SendDataSize()));
    }
}

// The header, the blank line and the body leave in one send: written one by one, each part after the
// first would go out in a packet of its own.
void THttpClient::SendRequest() {
    // The status texts are those of the parts written one by one.
    auto reportWrite = [this] {
        ReportStatus(8, "Write");
        ReportStatus(4, "Sending Buffer");
    };
    auto reportPart = [&] {
        reportWrite();
        ReportStatus(8, "Timer On");
        ReportStatus(8, "Timer Off");
    };
    reportPart();
    ReportStatus(8, "Writeln");
    if (requestKind_ == httpPost) {
        reportPart();
        if (OutputFileMode) {
            ReportStatus(8, "SendFile");
        } else {
            reportWrite();
        }
    } else {
        reportWrite();
    }
    std::string request = SendableText(headerLines_.Text());
    request += "\r\n";
    const bool withFile = requestKind_ == httpPost && OutputFileMode;
    std::size_t bodySize = 0;
    if (requestKind_ == httpPost) {
        if (withFile) {
            bodySize = fileBody_.size();
            request += fileBody_;
        } else {
            request += SendableText(sendData_);
        }
    }
    // Whether the server got the whole request is told by the bytes that left, not by how the send ended:
    // a send broken off after its last byte still delivered the request.
    const long long before = BytesSent();
    try {
        SendBytes(request, withFile);
    } catch (...) {
        if (BytesSent() - before >= static_cast<long long>(request.size())) {
            requestWritten_ = true;
        }
        throw;
    }
    requestWritten_ = true;
    // A redirect's pass takes the file's bytes again.
    std::string().swap(fileBody_);
    if (withFile) {
        // What the body's file gave, as when the file was sent on its own.
        SetBytesSent(static_cast<long long>(bodySize));
    }
}

void THttpClient::ReadReplyHeader() {
    receivedCookie_.clear();
    if (OutputFileMode) {
        // The file is held from one reply to the next; Open looks at the name each time. It is not let go
        // while this reply is read.
        StopHeaderFileRelease();
        if (!headerFile_.Open(Header) && (HeaderFallback.empty() || !headerFile_.Open(HeaderFallback))) {
            throw std::runtime_error("Cannot create file \"" + Header + "\"");
        }
    } else {
        Header.clear();
    }
    // The header file gets the lines in one write when the header has ended, or when reading it failed.
    std::string text;
    try {
        ReadHeaderLines(text);
    } catch (...) {
        if (OutputFileMode) {
            headerFile_.Write(text);
            HoldHeaderFile();
        } else {
            Header = std::move(text);
        }
        throw;
    }
    if (OutputFileMode) {
        headerFile_.Write(text);
        HoldHeaderFile();
    } else {
        Header = std::move(text);
    }
}

void THttpClient::ReadHeaderLines(std::string& text) {
    std::string line = ReadLn();
    if (!line.empty()) {
        SetStatusCode(StatusFromLine(line));
    }
    text += line;
    // An empty status line means the peer closed at once: nothing follows.
    while (!line.empty()) {
        line = ReadLn();
        // The name must be followed by ":" and one blank, as the value starts
        // right after them; a reply may also end right after the name.
        std::string name = FirstField(UpperAscii(line));
        if (name == "SET-COOKIE:") {
            receivedCookie_ = ValueAfter(line, name.size() + 1);
        } else if (name == "LOCATION:") {
            redirectLocation_ = ValueAfter(line, name.size() + 1);
        } else if (name == "CONTENT-LENGTH:") {
            replyContentLength_ = LengthValue(ValueAfter(line, name.size() + 1));
        }
        text += line;
        if (line == "\n" || line == "\r\n") {
            break;
        }
        // A line longer than one read comes in pieces: only its start is
        // looked at, the rest is kept with the header as it came.
        while (line.size() == kTransferSize && line.back() != '\n') {
            line = ReadLn();
            text += line;
        }
    }
}

} // namespace zvr
