// SendSiteRequest against real loopback servers: what goes on the wire, what comes back in Body and
// "Head.txt", and the request file that lives for one try only.
#include "SiteRequestFixture.h"

#include "net/SiteClient.h"
#include "support/SockTestServer.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <functional>
#include <string>

namespace zvr::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using zvr::test::HttpReply;
using zvr::test::ServerReply;
using zvr::test::SockTestServer;

// RequestHead builds the exact bytes expected before the body: the given path with HTTP/1.0, a
// fixed Host, two Accept lines, the form content type and the body's length, then a blank line.
// Callers pass only the part of the URL before the question mark, so
// RequestHead("/zvr/common-tracks", 0) ending in "Content-Length: 0\r\n\r\n" is the whole expected
// request for a query that ends at the mark.
std::string RequestHead(const std::string& path, std::size_t contentLength) {
    return "POST " + path +
           " HTTP/1.0\r\n"
           "Host: 127.0.0.1\r\n"
           "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff\r\n"
           "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript\r\n"
           "Content-type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(contentLength) + "\r\n\r\n";
}

// Answer makes a one-segment reply with a status line, a single "Content-Type: text/html" header
// and the body. The header kept in "Head.txt" is then that status line, that one header and a
// blank line.
ServerReply Answer(const std::string& statusLine, const std::string& body) {
    return ServerReply{.segments = {HttpReply(statusLine, {"Content-Type: text/html"}, body)}};
}

// The fixture supplies the form, the temporary and working folders, ZvrFiles, HeadTxt and
// NewStatusLines.
class SendSiteRequestTest : public SiteRequestTest {};

TEST_F(SendSiteRequestTest, PostsTheQueryAfterTheMarkAsItIsAndKeepsTheReply) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "<html>posted</html>")});
    // The final check compares the whole file with the new header, so this older content must be
    // replaced, not added to.
    WriteText(workDir / "Head.txt", "an older reply's header");
    // Base64 values reach the site unescaped: "+", "/", "=" and the line break of a long value.
    const std::string body = "NM=YWxpY2U=&PW=+/8=&TX=" + std::string(76, 'Q') + "\r\nQUJD&RV=Mi4wLjAuOA==";
    // The request file exists only while the one try lasts, so its name and content are captured
    // from inside the request.
    std::vector<std::string> filesDuringRequest;
    std::string fileBody;
    // OnAboutToSend runs just before the request goes out, the one point at which the request file
    // can be seen on disk.
    form->HttpMain->OnAboutToSend = [&](TSockClient&) {
        filesDuringRequest = ZvrFiles();
        // The file is read only when exactly one is present. A wrong count then fails the size
        // check below rather than reading some other file.
        if (filesDuringRequest.size() == 1) {
            fileBody = ReadText(tempDir / filesDuringRequest[0]);
        }
    };

    // The URL is split at the question mark: the part before it becomes the POST path and
    // everything after it is sent byte for byte as the body.
    ASSERT_TRUE(form->SendSiteRequest(server.Url("/zvr/report?") + body));

    ASSERT_TRUE(server.WaitFinished(1, 10000));
    // The expected request must match exactly. Escaping any "+", "/", "=" or the CRLF inside the
    // body would change both the bytes and the Content-Length.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{RequestHead("/zvr/report", body.size()) + body});
    EXPECT_EQ(form->HttpMain->Body, "<html>posted</html>");
    EXPECT_EQ(HeadTxt(), "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
    // The client is left in output-file mode after a successful request.
    EXPECT_TRUE(form->HttpMain->OutputFileMode);
    // The body travelled through one "ZVR" file, which is gone again.
    EXPECT_EQ(filesDuringRequest.size(), 1u);
    EXPECT_EQ(fileBody, body);
    EXPECT_THAT(ZvrFiles(), IsEmpty());
    // A successful request writes no status lines.
    EXPECT_THAT(NewStatusLines(), IsEmpty());
}

// "Head.txt" that cannot be written in the current folder is written in the program's folder instead, and
// the request goes through.
TEST_F(SendSiteRequestTest, AHeadTxtTheCurrentFolderRefusesGoesToTheProgramsFolder) {
    namespace fs = std::filesystem;
    // Each case pairs a label with one way of making the current folder unable to take "Head.txt".
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases{
        {"read-only current folder",
         [&] { fs::permissions(workDir, fs::perms::owner_read | fs::perms::owner_exec); }},
        {"a folder named Head.txt there", [&] { fs::create_directory(workDir / "Head.txt"); }},
        {"the current folder removed", [&] { fs::remove_all(workDir); }},
    };
    // Each case first rebuilds the working folder and makes it current, because the previous case
    // may have removed it or left it read-only. The old copy in appDir is removed so that the
    // check reads this case's file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(workDir);
        fs::current_path(workDir);
        fs::remove(appDir / "Head.txt");
        c.spoil();
        // A read-only folder is no bar to root: there the case cannot show anything and is passed over.
        if (std::FILE* probe = std::fopen("Head.txt", "w")) {
            // The probe file is removed and write access restored, so the next case starts from a
            // usable folder.
            std::fclose(probe);
            fs::remove(workDir / "Head.txt");
            fs::permissions(workDir, fs::perms::owner_all);
            continue;
        }
        // A fresh server for each case gives it its own single reply.
        SockTestServer server({Answer("HTTP/1.0 200 OK", "<html>posted</html>")});
        ASSERT_TRUE(form->SendSiteRequest(server.Url("/zvr/report?") + "NM=YWxpY2U="));
        EXPECT_EQ(form->HttpMain->Body, "<html>posted</html>");
        EXPECT_EQ(ReadText(appDir / "Head.txt"), "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n");
        EXPECT_THAT(NewStatusLines(), IsEmpty());
        // Errors are ignored because in the removed-folder case there is nothing left to restore
        // or remove.
        std::error_code ignored;
        fs::permissions(workDir, fs::perms::owner_all, ignored);
        fs::remove_all(workDir / "Head.txt", ignored);
    }
    // The last case removes the working folder, so it is recreated and made current again once the
    // loop ends.
    fs::create_directories(workDir);
    fs::current_path(workDir);
}

// Every case expects true: neither the status code nor a missing Content-Length matters. A
// connection closed without any bytes still counts and leaves both Body and "Head.txt" empty.
TEST_F(SendSiteRequestTest, AnyReplyIsAnAnswer) {
    struct Case {
        const char* what;
        ServerReply reply;
        std::string body;
        std::string head;
    };
    const Case cases[] = {
        {"an error page", Answer("HTTP/1.0 404 Not Found", "<h1>no such page</h1>"), "<h1>no such page</h1>",
         "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n"},
        {"a server error without length", ServerReply{.segments = {"HTTP/1.0 500 Oops\r\n\r\nbroken"}},
         "broken", "HTTP/1.0 500 Oops\r\n\r\n"},
        {"a close without any reply", ServerReply{}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SockTestServer server({c.reply});
        // Seeding Body shows that each reply replaces it, even with an empty string in the last
        // case.
        form->HttpMain->Body = "left over";
        EXPECT_TRUE(form->SendSiteRequest(server.Url("/zvr/track-info?NM=Ym9i")));
        EXPECT_EQ(form->HttpMain->Body, c.body);
        EXPECT_EQ(HeadTxt(), c.head);
        EXPECT_THAT(ZvrFiles(), IsEmpty());
    }
}

// The server's two replies are used in order, one for each request. Only the second request's
// header and body may remain afterwards.
TEST_F(SendSiteRequestTest, SecondRequestReplacesHeadTxtAndBody) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "first"), Answer("HTTP/1.0 403 Forbidden", "second")});
    ASSERT_TRUE(form->SendSiteRequest(server.Url("/a?X=1")));
    EXPECT_EQ(form->HttpMain->Body, "first");
    ASSERT_TRUE(form->SendSiteRequest(server.Url("/b?X=2")));
    EXPECT_EQ(form->HttpMain->Body, "second");
    EXPECT_EQ(HeadTxt(), "HTTP/1.0 403 Forbidden\r\nContent-Type: text/html\r\n\r\n");
    ASSERT_TRUE(server.WaitFinished(2, 10000));
    // The second request is posted to "/b", with its query moved into the body.
    EXPECT_THAT(server.Requests()[1], StartsWith("POST /b HTTP/1.0\r\n"));
}

// A query that ends at the mark gives Content-Length 0 and nothing after the blank line.
TEST_F(SendSiteRequestTest, QueryEndingInTheMarkPostsAnEmptyBody) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "ok")});
    ASSERT_TRUE(form->SendSiteRequest(server.Url("/zvr/common-tracks?")));
    ASSERT_TRUE(server.WaitFinished(1, 10000));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{RequestHead("/zvr/common-tracks", 0)});
}

// With no question mark there is no body to split off. The call returns false before connecting,
// creates no request file and logs nothing.
TEST_F(SendSiteRequestTest, QueryWithoutTheMarkFailsWithoutConnecting) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "ok")});
    form->HttpMain->Body = "previous reply";
    EXPECT_FALSE(form->SendSiteRequest(server.Url("/zvr/report") + "NM=YWxpY2U="));
    EXPECT_EQ(server.Connections(), 0u);
    EXPECT_THAT(ZvrFiles(), IsEmpty());
    // The caller reports the failure in its own words.
    EXPECT_THAT(NewStatusLines(), IsEmpty());
}

TEST_F(SendSiteRequestTest, NoTemporaryFileMeansNoRequest) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "ok")});
    ::setenv("TMPDIR", (root / "no-such-folder").c_str(), 1);
    EXPECT_FALSE(form->SendSiteRequest(server.Url("/zvr/report?NM=YWxpY2U=")));
    EXPECT_EQ(server.Connections(), 0u);
    EXPECT_THAT(NewStatusLines(), ElementsAre(Line(texts::site::kNoTempFile.Reveal())));
}

TEST_F(SendSiteRequestTest, LongQueryIsPostedWhole) {
    // Far past the 31,999 bytes a fixed body buffer would hold.
    const std::string body = "NM=" + std::string(40000, 'A') + "&PW=" + std::string(100, 'B');
    SockTestServer server({Answer("HTTP/1.0 200 OK", "ok")});
    ASSERT_TRUE(form->SendSiteRequest(server.Url("/zvr/report?") + body));
    ASSERT_TRUE(server.WaitFinished(1, 10000));
    EXPECT_EQ(server.Requests(), std::vector<std::string>{RequestHead("/zvr/report", body.size()) + body});
}

TEST_F(SendSiteRequestTest, FailedRequestLeavesNoTemporaryFile) {
    // The assertion checks that the request file exists while a try is under way.
    form->HttpMain->OnAboutToSend = [&](TSockClient&) { ASSERT_EQ(ZvrFiles().size(), 1u); };
    // DeadPort gives a port nobody listens on, so the connect fails. Both this failure and the
    // https one must leave no request file and no status lines.
    EXPECT_FALSE(
        form->SendSiteRequest("http://127.0.0.1:" + std::to_string(DeadPort()) + "/zvr/report?NM=Ym9i"));
    EXPECT_FALSE(form->SendSiteRequest("https://127.0.0.1/zvr/report?NM=Ym9i"));
    EXPECT_THAT(ZvrFiles(), IsEmpty());
    EXPECT_THAT(NewStatusLines(), IsEmpty());
}

// A site that takes the connection and then stalls costs one failed try, not the recorder.
TEST_F(SendSiteRequestTest, SilentServerFailsWithinTheBound) {
    struct Case {
        const char* what;
        ServerReply reply;
        std::string body;
    };
    // The last case's body is "NM=" plus 16 << 20 = 16,777,216 bytes, which is far more than the
    // socket buffers hold while the server reads nothing.
    const Case cases[] = {
        {"never answers", ServerReply{.segments = {}, .pauseMs = 0, .end = ServerReply::End::Stall},
         "NM=Ym9i"},
        {"never closes",
         ServerReply{.segments = {"HTTP/1.0 200 OK\r\n\r\n<html>half a pa"},
                     .pauseMs = 0,
                     .end = ServerReply::End::Stall},
         "NM=Ym9i"},
        // The request's body stays stuck in the socket's buffers.
        {"never reads the request",
         ServerReply{.read = ServerReply::Read::Nothing,
                     .segments = {},
                     .pauseMs = 0,
                     .end = ServerReply::End::Stall},
         "NM=" + std::string(16 << 20, 'A')},
    };
    // One working server is shared by all cases, to show that the client recovers after each
    // stalled one.
    SockTestServer good({Answer("HTTP/1.0 200 OK", "fine again")});
    // A 300 bound replaces the fixture's 1000, so each stall ends quickly.
    form->SiteRequestTimeOut = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SockTestServer silent({c.reply});
        // Should the bound fail, this ends the request instead of hanging the test.
        bool rescued = false;
        // The 60000 ms timer aborts the request only if the bound itself never fires.
        const auto rescue = loop.StartTimer(60000, [&] {
            rescued = true;
            form->HttpMain->Abort();
        });
        EXPECT_FALSE(form->SendSiteRequest(silent.Url("/zvr/report?") + c.body));
        // The rescue timer is stopped so it cannot fire during the next case or the recovery
        // request.
        loop.StopTimer(rescue);
        EXPECT_FALSE(rescued);
        EXPECT_THAT(ZvrFiles(), IsEmpty());

        // The client is ready for the next request.
        EXPECT_TRUE(form->SendSiteRequest(good.Url("/zvr/report?NM=Ym9i")));
        EXPECT_EQ(form->HttpMain->Body, "fine again");
    }
}

// Every header line arriving in good time keeps each read within its own time-out; only the bound on the
// request as a whole ends it before the server is through.
TEST_F(SendSiteRequestTest, TricklingServerIsBrokenOffAsAWhole) {
    // Forty header lines follow the status line at 100 ms intervals, about four seconds in all,
    // and the connection is then held open. That is far past the 300 bound, while each gap stays
    // short.
    ServerReply trickle{.segments = {"HTTP/1.0 200 OK\r\n"}, .pauseMs = 100, .end = ServerReply::End::Hold};
    for (int n = 1; n <= 40; ++n) {
        trickle.segments.push_back("X-Line: " + std::to_string(n) + "\r\n");
    }
    SockTestServer server({trickle});
    form->SiteRequestTimeOut = 300;
    EXPECT_FALSE(form->SendSiteRequest(server.Url("/zvr/report?NM=Ym9i")));
    // "Head.txt" keeps the part of the header that arrived before the cut: the status line, but
    // never the last line.
    EXPECT_THAT(HeadTxt(), StartsWith("HTTP/1.0 200 OK\r\n"));
    EXPECT_THAT(HeadTxt(), Not(HasSubstr("X-Line: 40")));
    EXPECT_THAT(ZvrFiles(), IsEmpty());
}

TEST_F(SendSiteRequestTest, RequestStartedDuringAnotherFailsAndLeavesItAlone) {
    SockTestServer server({Answer("HTTP/1.0 200 OK", "the first request's reply")});
    std::vector<bool> nested;
    int started = 0;
    // The nested request is started only on the first call, from inside the outer request just
    // before it sends.
    form->HttpMain->OnAboutToSend = [&](TSockClient&) {
        if (++started == 1) {
            nested.push_back(form->SendSiteRequest(server.Url("/zvr/track-info?NM=Ym9i")));
        }
    };
    EXPECT_TRUE(form->SendSiteRequest(server.Url("/zvr/report?NM=YWxpY2U=")));
    // The nested call returns false, and the outer request still finishes with its own reply.
    EXPECT_THAT(nested, ElementsAre(false));
    EXPECT_EQ(form->HttpMain->Body, "the first request's reply");
    ASSERT_TRUE(server.WaitFinished(1, 10000));
    // A single connection shows that the nested request never reached the server.
    EXPECT_EQ(server.Connections(), 1u);
    EXPECT_THAT(server.Requests()[0], StartsWith("POST /zvr/report HTTP/1.0\r\n"));
}

// A server no one here wrote: Python's http.server refuses POST with an error page, which still counts
// as the site's answer.
TEST_F(SendSiteRequestTest, PythonHttpServerErrorPageIsTheAnswer) {
    // DeadPort supplies a free loopback port for the child server to listen on.
    const std::uint16_t port = DeadPort();
    ChildProcess python({"python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                         "--directory", workDir.string()});
    ASSERT_TRUE(python.Started());
    // The child may take a while to start, so the port is polled for up to 30000 ms before the
    // request is sent.
    ASSERT_TRUE(WaitListening(port, 30000)) << "python3 -m http.server did not start listening";
    // An outside server gets a generous 20000 bound instead of the fixture's 1000.
    form->SiteRequestTimeOut = 20000;

    EXPECT_TRUE(
        form->SendSiteRequest("http://127.0.0.1:" + std::to_string(port) + "/zvr/report?NM=YWxpY2U="));
    // Python answers a POST with a 501 error page, and that page becomes the body.
    EXPECT_THAT(form->HttpMain->Body, HasSubstr("Error code: 501"));
    EXPECT_THAT(HeadTxt(), StartsWith("HTTP/1.0 501 "));
    EXPECT_THAT(HeadTxt(), HasSubstr("\r\n\r\n"));
    EXPECT_THAT(ZvrFiles(), IsEmpty());
}

} // namespace
} // namespace zvr::test
