/*
 * Tests THttpClient against SockTestServer, a local server that answers connections with scripted
 * replies and records each request it gets. Every test runs in its own temporary working folder.
 * Request bodies are files written there, and with OutputFileMode on the client writes each
 * reply's header to Head.txt. Post returns only once the reply is handled or has failed, so
 * results are read right after the call. Callbacks such as OnSuccess, OnFailure, OnRedirect and
 * OnStatus are set before it.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/HttpClient.h"
#include "platform/EventLoop.h"
#include "support/Files.h"
#include "support/ScopedWorkDir.h"
#include "support/SockTestServer.h"
#include "support/TempDir.h"
#include "support/UnknownHost.h"

namespace zvr {
namespace {

namespace fs = std::filesystem;
using test::HttpReply;
using test::ServerReply;
using test::SockTestServer;

// The fixed lines each request carries after Host, in this order; requests are compared byte for
// byte.
constexpr const char* kAccept1 = "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n";
constexpr const char* kAccept2 =
    "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n";
constexpr const char* kContentType = "Content-type: application/x-www-form-urlencoded\r\n";

// One reply sent as a single piece, of the HttpRequest read kind; most servers here are scripted
// from these.
ServerReply Answer(const std::string& text) {
    return ServerReply{ServerReply::Read::HttpRequest, {text}};
}

using test::ReadText;

// Every test runs in a fresh current folder, where the client writes Head.txt.
class HttpClientTest : public ::testing::Test {
  protected:
    // In file mode Post takes its data as a file name and the header goes to Head.txt. Tests that
    // turn it off get URL-encoded data and the Header field instead.
    void SetUp() override { http_.OutputFileMode = true; }

    // The request body as SendSiteRequest hands it over: a file.
    std::string BodyFile(const std::string& bytes) {
        // The counter gives each request its own body file.
        fs::path file = dir_ / ("ZVR" + std::to_string(++files_) + ".tmp");
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

    test::TempDir temp_;
    fs::path dir_ = temp_.Path();
    // Made after dir_ exists and, since members unwind in reverse order, destroyed before temp_
    // removes the folder.
    test::ScopedWorkDir workDir_{dir_};
    int files_ = 0;
    platform::EventLoop loop_;
    // Built on loop_, which is declared first and so outlives it.
    THttpClient http_{loop_};
};

TEST_F(HttpClientTest, PostSendsTheExactRequestAndKeepsReplyBodyAndHeader) {
    const std::string reply =
        HttpReply("HTTP/1.0 200 OK", {"Content-Type: text/html", "X-Test: 1"}, "<p>saved</p>");
    SockTestServer server({Answer(reply)});
    // Base64 values carry "+", "/", "=" and, past 57 bytes, CR LF; none of it is escaped.
    const std::string body = "NM=QUJD&PW=YS+b/c==&LONG=QUJD\r\nREVG&EMPTY=";

    std::vector<int> successes;
    http_.OnSuccess = [&](TSockClient&, std::uint8_t cmd) { successes.push_back(cmd); };
    http_.Post(server.Url("/race.php"), BodyFile(body));

    // A single connection and a single request: no redirect pass took place.
    ASSERT_EQ(server.Requests().size(), 1u);
    // Host carries no port, and the body goes out exactly as the file holds it.
    EXPECT_EQ(server.Requests()[0], "POST /race.php HTTP/1.0\r\n"
                                    "Host: 127.0.0.1\r\n" +
                                        std::string(kAccept1) + kAccept2 + kContentType +
                                        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(http_.StatusCode(), 200);
    EXPECT_EQ(http_.Body, "<p>saved</p>");
    // Head.txt holds the status line and the headers through the blank line, everything before the
    // body.
    EXPECT_EQ(ReadText(dir_ / "Head.txt"), reply.substr(0, reply.find("<p>")));
    // OnSuccess gets the command code, here httpPost.
    EXPECT_EQ(successes, std::vector<int>{httpPost});
    // The connection is closed once the reply is in.
    EXPECT_FALSE(http_.Connected());
}

TEST_F(HttpClientTest, UrlFormsGiveHostPortAndPath) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {}, "x"))});
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string url;
        std::string requestLine;
        std::string hostLine;
        std::string requestUrlAfter;
    };
    const std::vector<Case> cases = {
        // A host name goes through the look-up; port and query stay apart from the Host line.
        {"http://localhost:" + port + "/page.php?A=1&B=2", "POST /page.php?A=1&B=2 HTTP/1.0",
         "Host: localhost", "http://localhost:" + port + "/page.php?A=1&B=2"},
        // A bare host gets the path "/" and the URL a trailing "/".
        {"http://127.0.0.1:" + port, "POST / HTTP/1.0", "Host: 127.0.0.1", "http://127.0.0.1:" + port + "/"},
        // Without a scheme the previous port is kept.
        {"127.0.0.1/plain", "POST /plain HTTP/1.0", "Host: 127.0.0.1", "127.0.0.1/plain"},
    };
    // One server serves all three URLs, so the i-th request is this case's. WaitFinished(i + 1)
    // waits until it has been recorded before it is read.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        http_.Post(cases[i].url, BodyFile("K=V"));
        ASSERT_TRUE(server.WaitFinished(i + 1, 10000));
        const std::string request = server.Requests()[i];
        EXPECT_EQ(request.substr(0, request.find("\r\n")), cases[i].requestLine);
        EXPECT_NE(request.find("\r\n" + cases[i].hostLine + "\r\n"), std::string::npos);
        // No User-Agent line is sent.
        EXPECT_EQ(request.find("User-Agent"), std::string::npos);
        EXPECT_EQ(http_.RequestUrl(), cases[i].requestUrlAfter);
        // The third URL has no port of its own, so the server's port, kept from the previous pass,
        // is still used.
        EXPECT_EQ(http_.Port, server.Port());
        EXPECT_EQ(http_.Body, "x");
    }
}

// The first Post follows one redirect to another server. The second Post follows two on the same
// server: a bare name, then an absolute path, each with the header name in a different case.
TEST_F(HttpClientTest, RedirectsFollowFullUrlsBareNamesAndRelativePaths) {
    SockTestServer target({Answer(HttpReply("HTTP/1.0 200 OK", {}, "final"))});
    const std::string longPath = "/deep/" + std::string(300, 'p') + ".php?Q=1";
    SockTestServer origin({
        Answer(HttpReply("HTTP/1.0 302 Found", {"Location: " + target.Url(longPath)}, "moved")),
        // A bare name is taken relative to the current host (and its port).
        Answer(HttpReply("HTTP/1.0 301 Moved", {"Set-Cookie: SID=42; path=/", "location: next.php"}, "")),
        Answer(HttpReply("HTTP/1.0 302 Found", {"LOCATION: /last.php"}, "")),
        Answer(HttpReply("HTTP/1.0 200 OK", {}, "done")),
    });

    std::vector<std::string> redirects;
    http_.OnRedirect = [&](TSockClient&, bool&) { redirects.push_back(http_.RedirectLocation()); };
    http_.Post(origin.Url("/start.php"), BodyFile("A=1"));
    ASSERT_TRUE(target.WaitFinished(1, 10000));
    const std::string toTarget = target.Requests()[0];
    // The full path survives, however long.
    EXPECT_EQ(toTarget.substr(0, toTarget.find("\r\n")), "POST " + longPath + " HTTP/1.0");
    // The redirected request is again a POST with the same body.
    EXPECT_NE(toTarget.find("Content-Length: 3\r\n\r\nA=1"), std::string::npos);
    EXPECT_EQ(http_.Body, "final");

    http_.Post(origin.Url("/again.php"), BodyFile("B=2"));
    ASSERT_TRUE(origin.WaitFinished(4, 10000));
    const auto requests = origin.Requests();
    EXPECT_EQ(requests[2].substr(0, requests[2].find("\r\n")), "POST /next.php HTTP/1.0");
    // The received cookie goes with the next pass, after the Accept lines.
    EXPECT_NE(requests[2].find(std::string(kAccept2) + "Cookie: SID=42; path=/\r\n" + kContentType),
              std::string::npos);
    EXPECT_EQ(requests[3].substr(0, requests[3].find("\r\n")), "POST /last.php HTTP/1.0");
    EXPECT_NE(requests[3].find("Cookie: SID=42; path=/\r\n"), std::string::npos);
    // The request that received the cookie carried none; only the passes after it do.
    EXPECT_EQ(requests[1].find("Cookie:"), std::string::npos);
    EXPECT_EQ(http_.Body, "done");
    // OnRedirect sees each Location value as it was sent, before it is resolved against the host.
    EXPECT_EQ(redirects, (std::vector<std::string>{target.Url(longPath), "next.php", "/last.php"}));
}

TEST_F(HttpClientTest, LocationNeedsTheBlankAfterTheColon) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {"Location:/tight"}, "")),
                           Answer(HttpReply("HTTP/1.0 200 OK", {"location: /loose"}, ""))});
    http_.Post(server.Url("/a"), BodyFile(""));
    // Without the blank after the colon the header is not taken as a Location.
    EXPECT_EQ(http_.RedirectLocation(), "");
    http_.Post(server.Url("/b"), BodyFile(""));
    EXPECT_EQ(http_.RedirectLocation(), "/loose");
}

// Replies that end inside their header, or carry a header line longer than one read, are still replies.
TEST_F(HttpClientTest, CutAndOverlongHeaderLinesKeepTheReply) {
    // Ten megabytes, far more than one read of kTransferSize bytes.
    const std::string huge(10 * 1024 * 1024, 'h');
    struct Case {
        std::string name;
        std::string reply;
        int status;
        std::string location;
        std::string cookie;
        std::string body;
    };
    // A cookie keeps only the first kTransferSize − 12 characters, since the line is cut at one
    // read and "Set-Cookie: " is 12 long. An oversized X-Big line still leaves the Location after
    // it readable.
    const std::vector<Case> cases = {
        {"location cut after the name", "HTTP/1.0 200 OK\r\nLocation:", 200, "", "", ""},
        {"cookie cut after the name", "HTTP/1.0 200 OK\r\nSet-Cookie:", 200, "", "", ""},
        {"cookie cut after the blank", "HTTP/1.0 200 OK\r\nSet-Cookie: ", 200, "", "", ""},
        {"10 MB cookie", HttpReply("HTTP/1.0 200 OK", {"Set-Cookie: " + huge}, "page"), 200, "",
         huge.substr(0, TSockClient::kTransferSize - 12), "page"},
        {"10 MB header line", HttpReply("HTTP/1.0 200 OK", {"X-Big: " + huge, "Location: /after"}, "page"),
         200, "/after", "", "page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SockTestServer server({Answer(c.reply)});
        int successes = 0;
        http_.OnSuccess = [&](TSockClient&, std::uint8_t) { ++successes; };
        ASSERT_NO_THROW(http_.Post(server.Url("/p"), BodyFile("x=1")));
        EXPECT_EQ(http_.StatusCode(), c.status);
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(http_.RedirectLocation(), c.location);
        EXPECT_EQ(http_.ReceivedCookie(), c.cookie);
        EXPECT_EQ(http_.Body, c.body);
        // Head.txt holds the reply minus its body, however long the header.
        EXPECT_EQ(ReadText(dir_ / "Head.txt"), c.reply.substr(0, c.reply.size() - c.body.size()));
    }
}

TEST_F(HttpClientTest, OnRedirectCanStopTheRequest) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 302 Found", {"Location: /elsewhere"}, "first"))});
    http_.OnRedirect = [](TSockClient&, bool& handled) { handled = true; };
    http_.Post(server.Url("/a"), BodyFile("x=1"));
    // Setting handled stops the redirect: one connection only, and the 302 reply's status and body
    // stay.
    EXPECT_EQ(server.Connections(), 1u);
    EXPECT_EQ(http_.StatusCode(), 302);
    EXPECT_EQ(http_.Body, "first");
}

TEST_F(HttpClientTest, ErrorPagesAndSilentClosesAreAnswersNotFailures) {
    const std::string page = "<html>not here</html>";
    SockTestServer server({Answer(HttpReply("HTTP/1.0 404 Not Found", {}, page)),
                           ServerReply{ServerReply::Read::HttpRequest, {}}});
    std::vector<int> failures;
    int successes = 0;
    http_.OnFailure = [&](TSockClient&, std::uint8_t cmd) { failures.push_back(cmd); };
    http_.OnSuccess = [&](TSockClient&, std::uint8_t) { ++successes; };

    http_.Post(server.Url("/missing"), BodyFile("x=1"));
    EXPECT_EQ(http_.StatusCode(), 404);
    EXPECT_EQ(http_.Body, page);
    // A 404 fires OnFailure, yet the status and the page are still kept.
    EXPECT_EQ(failures, std::vector<int>{httpPost});

    // Closed without a word: status 0, an empty body, counted as success,
    // and Head.txt rewritten empty.
    http_.Post(server.Url("/silent"), BodyFile("x=1"));
    EXPECT_EQ(http_.StatusCode(), 0);
    EXPECT_EQ(http_.Body, "");
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(fs::exists(dir_ / "Head.txt"));
    EXPECT_EQ(fs::file_size(dir_ / "Head.txt"), 0u);
}

TEST_F(HttpClientTest, RepliesInPiecesArriveWhole) {
    // The pieces cut the status line, split CR from LF and split the blank line, and the client
    // must join them.
    ServerReply pieces{ServerReply::Read::HttpRequest,
                       {"HT", "TP/1.0 2", "00 OK\r", "\nSet-Cook", "ie: A=1\r\n", "\r\nbody-", "part", "!"},
                       30};
    SockTestServer server({pieces});
    http_.Post(server.Url("/p"), BodyFile("x"));
    EXPECT_EQ(http_.StatusCode(), 200);
    EXPECT_EQ(http_.ReceivedCookie(), "A=1");
    EXPECT_EQ(http_.Body, "body-part!");
    EXPECT_EQ(ReadText(dir_ / "Head.txt"), "HTTP/1.0 200 OK\r\nSet-Cookie: A=1\r\n\r\n");
}

TEST_F(HttpClientTest, HeadTxtHoldsOnlyTheLatestReply) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {"X-Long: " + std::string(500, 'l')}, "one")),
                           Answer(HttpReply("HTTP/1.0 201 Created", {}, "two"))});
    http_.Post(server.Url("/1"), BodyFile("a"));
    http_.Post(server.Url("/2"), BodyFile("b"));
    // Head.txt is rewritten, not appended to: the first reply's 500-character header is gone.
    EXPECT_EQ(ReadText(dir_ / "Head.txt"), "HTTP/1.0 201 Created\r\n\r\n");
    EXPECT_EQ(http_.Body, "two");

    // Without OutputFileMode the header lands in Header and the data is URL-encoded.
    http_.OutputFileMode = false;
    // Here the second argument is the data itself, not a file name.
    http_.Post(server.Url("/3"), "a b=c");
    EXPECT_EQ(http_.Header, "HTTP/1.0 201 Created\r\n\r\n");
    ASSERT_TRUE(server.WaitFinished(3, 10000));
    const std::string third = server.Requests()[2];
    // The space becomes '+' and '=' becomes %3d, in lower-case hex.
    EXPECT_EQ(third.substr(third.find("\r\n\r\n") + 4), "a+b%3dc");
}

TEST_F(HttpClientTest, RequestsThatCannotBeMadeFailBeforeConnecting) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {}, ""))});
    const std::string port = std::to_string(server.Port());
    struct Case {
        std::string url;
        std::string data;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", BodyFile("x"), "Empty URL"},
        {"https://127.0.0.1:" + port + "/secure", BodyFile("x"), "HTTP Secure Socket is not supported"},
        {"HTTPS://127.0.0.1/secure", BodyFile("x"), "HTTP Secure Socket is not supported"},
        {"http://127.0.0.1:80x/", BodyFile("x"), "'80x' is not a valid integer value"},
        {server.Url("/nofile"), (dir_ / "missing.tmp").string(), "Cannot open file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        try {
            http_.Post(c.url, c.data);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            // Messages are compared by prefix only.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message);
        }
    }
    // Each case fails before any connection, including the missing body file.
    EXPECT_EQ(server.Connections(), 0u);
}

TEST_F(HttpClientTest, UnreachableServersRaiseSocketErrors) {
    int failed = 0;
    http_.OnConnectionFailed = [&](TSockClient&) { ++failed; };
    std::uint16_t closedPort;
    {
        // The server is gone at the end of this block, so its port refuses connections.
        SockTestServer gone({});
        closedPort = gone.Port();
    }
    try {
        http_.Post("http://127.0.0.1:" + std::to_string(closedPort) + "/x", BodyFile("x"));
        ADD_FAILURE() << "refused connection accepted";
    } catch (const ESockError& e) {
        EXPECT_STREQ(e.what(), "Connection Failed");
    }
    EXPECT_EQ(failed, 1);
    // 10061 is the Windows Sockets code for a refused connection, WSAECONNREFUSED.
    EXPECT_EQ(http_.LastError(), 10061);

    try {
        http_.Post("http://" + test::UnknownHost() + "/x", BodyFile("x"));
        ADD_FAILURE() << "unknown host accepted";
    } catch (const ESockError& e) {
        // An unknown host fails in the look-up, with its own message.
        EXPECT_STREQ(e.what(), "Null Remote Address");
    }

    // The component is usable again after both failures.
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {}, "back"))});
    http_.Post(server.Url("/"), BodyFile("x"));
    EXPECT_EQ(http_.Body, "back");
}

TEST_F(HttpClientTest, TimeOutBoundsSilentServersAndZeroWaitsOnwards) {
    const std::string late = HttpReply("HTTP/1.0 200 OK", {}, "late");
    struct Case {
        const char* name;
        ServerReply reply;
        int timeOut;
        std::string error; // empty: the request succeeds
    };
    // A TimeOut of 0 waits as long as the server takes. A TimeOut of 300 ends a silent wait with
    // EAbortError, whose message says whether a line or the capture was waiting.
    const std::vector<Case> cases = {
        {"slow server, no time-out", ServerReply{ServerReply::Read::HttpRequest, {late}, 1200}, 0, ""},
        {"slow server, time-out", ServerReply{ServerReply::Read::HttpRequest, {late}, 1200}, 300,
         "Socket readln aborted"},
        {"never answers", ServerReply{ServerReply::Read::HttpRequest, {}, 0, ServerReply::End::Hold}, 300,
         "Socket readln aborted"},
        {"never closes", ServerReply{ServerReply::Read::HttpRequest, {late}, 0, ServerReply::End::Hold}, 300,
         "Socket capture aborted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each server has a second reply, so the same client must work again after a time-out.
        SockTestServer server({c.reply, Answer(HttpReply("HTTP/1.0 200 OK", {}, "next"))});
        http_.TimeOut = c.timeOut;
        auto start = std::chrono::steady_clock::now();
        if (c.error.empty()) {
            http_.Post(server.Url("/slow"), BodyFile("x"));
            EXPECT_EQ(http_.Body, "late");
        } else {
            try {
                http_.Post(server.Url("/slow"), BodyFile("x"));
                ADD_FAILURE() << "no time-out";
            } catch (const EAbortError& e) {
                EXPECT_EQ(e.what(), c.error);
            }
            EXPECT_TRUE(http_.TimedOut());
            // The 20-second bound is loose; it only shows the wait ended.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        }
        EXPECT_FALSE(http_.Connected());
        http_.TimeOut = 0;
        http_.Post(server.Url("/next"), BodyFile("x"));
        EXPECT_EQ(http_.Body, "next");
    }
}

TEST_F(HttpClientTest, AHeaderBrokenOffLeavesTheLinesThatCameInHeadTxt) {
    const std::string start = "HTTP/1.0 200 OK\r\nSet-Cookie: A=1\r\nX-Cut: hal";
    SockTestServer server({ServerReply{ServerReply::Read::HttpRequest, {start}, 0, ServerReply::End::Hold}});
    http_.TimeOut = 300;
    EXPECT_THROW(http_.Post(server.Url("/cut"), BodyFile("x")), EAbortError);
    // Lines complete before the cut reach Head.txt, but the partial X-Cut line does not.
    EXPECT_EQ(ReadText(dir_ / "Head.txt"), "HTTP/1.0 200 OK\r\nSet-Cookie: A=1\r\n");
    // The status read before the cut is kept.
    EXPECT_EQ(http_.StatusCode(), 200);

    http_.OutputFileMode = false;
    SockTestServer again({ServerReply{ServerReply::Read::HttpRequest, {start}, 0, ServerReply::End::Hold}});
    EXPECT_THROW(http_.Post(again.Url("/cut"), "x"), EAbortError);
    EXPECT_EQ(http_.Header, "HTTP/1.0 200 OK\r\nSet-Cookie: A=1\r\n");
}

TEST_F(HttpClientTest, EndlessRedirectsAndRepeatsAreBounded) {
    // Even 299, no redirect status, is followed while a Location is present. After kMaxPasses
    // connections the client throws EHttpError.
    for (const std::string status : {"302 Found", "303 See Other", "299 Odd"}) {
        SCOPED_TRACE(status);
        SockTestServer server({Answer(HttpReply("HTTP/1.0 " + status, {"Location: /loop"}, ""))});
        EXPECT_THROW(http_.Post(server.Url("/loop"), BodyFile("x")), EHttpError);
        EXPECT_TRUE(server.WaitFinished(THttpClient::kMaxPasses, 10000));
        EXPECT_EQ(server.Connections(), static_cast<std::size_t>(THttpClient::kMaxPasses));
    }
}

TEST_F(HttpClientTest, TimersAndPostedWorkRunDuringARequest) {
    SockTestServer server(
        {ServerReply{ServerReply::Read::HttpRequest, {HttpReply("HTTP/1.0 200 OK", {}, "slow"), ""}, 300}});
    int ticks = 0;
    bool posted = false;
    auto timer = loop_.StartTimer(20, [&] { ++ticks; });
    loop_.Post([&] { posted = true; });
    http_.Post(server.Url("/"), BodyFile("x"));
    loop_.StopTimer(timer);
    EXPECT_TRUE(posted);
    // A 20 ms timer ticking more than three times shows the loop kept running during the request.
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(http_.Body, "slow");
}

TEST_F(HttpClientTest, ReportLevelFiltersStatusTexts) {
    SockTestServer server({Answer(HttpReply("HTTP/1.0 200 OK", {}, ""))});
    std::vector<std::string> seen;
    http_.OnStatus = [&](TSockClient&, const std::string& text) { seen.push_back(text); };
    http_.Post(server.Url("/"), BodyFile("x"));
    // Before ReportLevel is set here, OnStatus receives no texts.
    EXPECT_TRUE(seen.empty());

    http_.ReportLevel = 2;
    http_.Post(server.Url("/"), BodyFile("x"));
    // Level 2 passes only the completion text.
    EXPECT_EQ(seen, std::vector<std::string>{"Transaction Completed"});

    seen.clear();
    http_.ReportLevel = 8;
    http_.Post(server.Url("/"), BodyFile("x"));
    for (const char* text :
         {"Connecting", "Write", "Writeln", "Sending Buffer", "SendFile", "ReadLn", "Capture String",
          "Timer On", "Timer Off", "Disconnecting", "Request Close Socket", "Transaction Completed"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), text), seen.end()) << text;
    }
    // Status() reads "Request Close Socket", not the "Transaction Completed" that OnStatus also
    // received.
    EXPECT_EQ(http_.Status(), "Request Close Socket");
}

} // namespace
} // namespace zvr
