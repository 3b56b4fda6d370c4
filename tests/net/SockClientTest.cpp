/*
 * Drives a TSockClient on an event loop against a local SockTestServer that plays a list of
 * scripted ServerReply values. Each test sets Host, Port, the handlers and sometimes TimeOut, then
 * calls Connect, Accept, the read and write calls and Disconnect. It checks the handler counts and
 * what the server recorded. Errors come as exceptions, and Expect turns them into their message
 * text. The last two tests cover LookupErrorMessage and TSockTimer, which runs on the loop without
 * any socket.
 */
#include "support/TempDir.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/SockClient.h"
#include "net/SockErrors.h"
#include "net/SockTimer.h"
#include "platform/EventLoop.h"
#include "platform/Sockets.h"
#include "support/SockTestServer.h"
#include "support/UnknownHost.h"

namespace zvr {
namespace {

using test::ServerReply;
using test::SockTestServer;

// Dereferences the parse result of a fixed dotted address, so the tests compare RemoteAddress with
// a plain number.
const std::uint32_t kLoopback = *platform::ParseDottedAddress("127.0.0.1");

// A reply that reads nothing and sends no chunks, and whose End::Hold keeps the connection open,
// so the client stays connected until it disconnects itself.
ServerReply Hold() {
    return ServerReply{ServerReply::Read::Nothing, {}, 0, ServerReply::End::Hold};
}

// Returns the what() text of a std::exception thrown by action, or "(no exception)", so one string
// comparison checks both that the call threw and which message it carried.
std::string Expect(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

class SockClientTest : public ::testing::Test {
  protected:
    platform::EventLoop loop_;
    // loop_ is declared first, so it is built before sock_ and destroyed after it.
    TSockClient sock_{loop_};
};

// A dotted Host connects with no OnHostResolved call, while "localhost" causes exactly one. Both
// reach the loopback address, and both count in OnConnect.
TEST_F(SockClientTest, DottedAddressesSkipTheLookUpAndNamesGoThroughIt) {
    SockTestServer server({Hold()});
    int resolved = 0;
    int connects = 0;
    sock_.OnHostResolved = [&](TSockClient&) { ++resolved; };
    sock_.OnConnect = [&](TSockClient&) { ++connects; };
    sock_.Port = server.Port();

    sock_.Host = "127.0.0.1";
    sock_.Connect();
    EXPECT_TRUE(sock_.Connected());
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(sock_.RemoteAddress(), kLoopback);
    sock_.Disconnect();

    sock_.Host = "localhost";
    sock_.Connect();
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(sock_.RemoteAddress(), kLoopback);
    EXPECT_EQ(connects, 2);
    // Connect on a connected client throws instead of reconnecting.
    EXPECT_EQ(Expect([&] { sock_.Connect(); }), "Already connected");
    sock_.Disconnect();
}

// Without an OnInvalidHost handler an unknown host makes Connect throw. With a handler that sets
// handled, Connect looks up the Host the handler left.
TEST_F(SockClientTest, UnknownHostsAskOnInvalidHostOnce) {
    SockTestServer server({Hold()});
    sock_.Port = server.Port();
    sock_.Host = test::UnknownHost();
    EXPECT_EQ(Expect([&] { sock_.Connect(); }), "Null Remote Address");

    // Handled: one more look-up with whatever Host the handler left.
    int asked = 0;
    sock_.OnInvalidHost = [&](TSockClient& s, bool& handled) {
        ++asked;
        s.Host = "127.0.0.1";
        handled = true;
    };
    sock_.Connect();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(sock_.Connected());
    sock_.Disconnect();

    // A second failing look-up does not ask again.
    sock_.Host = test::UnknownHost("still-no-such-host");
    sock_.OnInvalidHost = [&](TSockClient&, bool& handled) {
        ++asked;
        handled = true;
    };
    EXPECT_EQ(Expect([&] { sock_.Connect(); }), "Null Remote Address");
    // The handler leaves Host unknown, and asked still rises by only one for this Connect before
    // it throws.
    EXPECT_EQ(asked, 2);
}

TEST_F(SockClientTest, RefusedConnectionFailsAndLeavesTheComponentReady) {
    std::uint16_t closedPort;
    {
        // This server lives only in the block, so its port is left without a listener for the
        // refused connections below.
        SockTestServer gone({});
        closedPort = gone.Port();
    }
    int failed = 0;
    sock_.OnConnectionFailed = [&](TSockClient& s) {
        ++failed;
        s.Disconnect();
    };
    sock_.Host = "127.0.0.1";
    sock_.Port = closedPort;
    EXPECT_EQ(Expect([&] { sock_.Connect(); }), "Connection Failed");
    EXPECT_EQ(Expect([&] { sock_.Connect(); }), "Connection Failed");
    // One OnConnectionFailed call per refused Connect, made before Connect throws, since the count
    // is already 2 here.
    EXPECT_EQ(failed, 2);
    // 10061 is the code LookupErrorMessage maps to "Connection refused".
    EXPECT_EQ(sock_.LastError(), 10061);

    // The same client connects normally after two failures.
    SockTestServer server({Hold()});
    sock_.Port = server.Port();
    sock_.Connect();
    EXPECT_TRUE(sock_.Connected());
}

TEST_F(SockClientTest, OnlyTheFirstSocketClosesWithAReset) {
    SockTestServer server({Hold()});
    int disconnects = 0;
    sock_.OnDisconnect = [&](TSockClient&) { ++disconnects; };
    sock_.Host = "127.0.0.1";
    sock_.Port = server.Port();
    for (int i = 0; i < 3; ++i) {
        sock_.Connect();
        // Make sure the server holds the connection before it goes away.
        sock_.Writeln("hello");
        sock_.Disconnect();
        // Waits until i + 1 connections have finished, so EndedByReset has one entry per round by
        // the check below.
        ASSERT_TRUE(server.WaitFinished(static_cast<std::size_t>(i + 1), 10000));
    }
    EXPECT_EQ(server.EndedByReset(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(disconnects, 3);
    // The third connection's text, with the line end that Writeln appends.
    EXPECT_EQ(server.Requests()[2], "hello\r\n");
}

TEST_F(SockClientTest, ThePeersCloseEndsReadsAndReplacesTheSocket) {
    // The server reads one line, then sends three chunks, the last without a line end, and closes.
    SockTestServer server({ServerReply{ServerReply::Read::Line, {"250 first", " line\r\n", "tail"}, 20}});
    int disconnects = 0;
    sock_.OnDisconnect = [&](TSockClient&) { ++disconnects; };
    sock_.Host = "127.0.0.1";
    sock_.Port = server.Port();
    sock_.Connect();

    // Transaction sends the line plus "\r\n" and returns one reply line joined from the first two
    // chunks. StatusCode is its leading number.
    EXPECT_EQ(sock_.Transaction("HELO me"), "250 first line\r\n");
    EXPECT_EQ(sock_.StatusCode(), 250);
    // A last line without its line end is not lost.
    EXPECT_EQ(sock_.ReadLn(), "tail");
    // Once the peer has closed, reads return empty text instead of throwing, the client reports
    // itself disconnected, and OnDisconnect has fired once for that close.
    EXPECT_EQ(sock_.ReadLn(), "");
    EXPECT_EQ(sock_.CaptureString(-1), "");
    EXPECT_FALSE(sock_.Connected());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(server.Requests()[0], "HELO me\r\n");

    // Disconnecting once more, as a request does at its end, still tells the owner, and the stand-in
    // socket connects again.
    sock_.Disconnect();
    sock_.Disconnect();
    // One for the peer's close plus one for each explicit Disconnect, even though the client was
    // already disconnected.
    EXPECT_EQ(disconnects, 3);
    sock_.Connect();
    EXPECT_TRUE(sock_.Connected());
    // The single scripted reply serves the second connection too, and Requests()[1] holds that
    // connection's text.
    EXPECT_EQ(sock_.Transaction("HELO again"), "250 first line\r\n");
    EXPECT_EQ(server.Requests()[1], "HELO again\r\n");
}

// The server sends 200000 bytes and then "!". A limited capture returns exactly its limit, and a
// capture of -1 reads until the close.
TEST_F(SockClientTest, CaptureKeepsEveryChunkAndHonoursItsLimit) {
    std::string big(200000, 'b');
    SockTestServer server({ServerReply{ServerReply::Read::Nothing, {big, "!"}, 20}});
    int chunks = 0;
    sock_.OnPacketRecvd = [&](TSockClient&) { ++chunks; };
    sock_.Host = "127.0.0.1";
    sock_.Port = server.Port();
    sock_.Connect();
    std::string head = sock_.CaptureString(10);
    EXPECT_EQ(head, std::string(10, 'b'));
    std::string rest = sock_.CaptureString(-1);
    EXPECT_EQ(head + rest, big + "!");
    // BytesReceived equals the size of the last capture only, not head plus rest.
    EXPECT_EQ(sock_.BytesReceived(), static_cast<long long>(rest.size()));
    // At least three OnPacketRecvd calls across the two chunks.
    EXPECT_GE(chunks, 3);
}

TEST_F(SockClientTest, WriteSendsUpToTheFirstZeroByteAndRefusesLongTexts) {
    SockTestServer server({ServerReply{ServerReply::Read::Line, {}, 0}});
    sock_.Host = "127.0.0.1";
    sock_.Port = server.Port();
    sock_.Connect();
    // The text holds a zero byte at index 2, so only "ab" goes out.
    sock_.Write(std::string("ab\0cd", 5));
    sock_.Writeln("");
    // A 65536-byte text throws ESockError and sends nothing, since the server's line is just
    // "ab\r\n".
    EXPECT_THROW(sock_.Write(std::string(65536, 'x')), ESockError);
    sock_.Disconnect();
    ASSERT_TRUE(server.WaitFinished(1, 10000));
    EXPECT_EQ(server.Requests()[0], "ab\r\n");
}

TEST_F(SockClientTest, TimeOutAndCancelBreakOffStalledTransfers) {
    // A peer that never reads: the send buffers fill and the send must wait.
    test::TempDir temp;
    auto file = temp.Path() / "send.bin";
    // 32 << 20 is 33554432 bytes, which is more than the stalled peer's buffers take, so the send
    // must wait.
    std::ofstream(file, std::ios::binary) << std::string(32 << 20, 's');
    SockTestServer server({ServerReply{ServerReply::Read::Nothing, {}, 0, ServerReply::End::Stall}});
    sock_.Host = "127.0.0.1";
    sock_.Port = server.Port();
    sock_.TimeOut = 300;
    sock_.Connect();
    // With TimeOut 300 the blocked send throws. TimedOut is set, and CancelFlag is clear
    // afterwards.
    EXPECT_EQ(Expect([&] { sock_.SendFile(file.string()); }), "Socket send aborted");
    EXPECT_TRUE(sock_.TimedOut());
    EXPECT_FALSE(sock_.CancelFlag());
    std::filesystem::remove(file);

    // Without a time-out, Cancel from a handler ends a capture.
    sock_.TimeOut = 0;
    // The timer can fire only if the capture keeps running loop_ while it waits. Cancel then makes
    // the capture throw, and both flags are clear afterwards.
    auto timer = loop_.StartTimer(100, [&] { sock_.Cancel(); });
    EXPECT_EQ(Expect([&] { sock_.CaptureString(-1); }), "Socket capture aborted");
    loop_.StopTimer(timer);
    EXPECT_FALSE(sock_.CancelFlag());
    EXPECT_FALSE(sock_.TimedOut());
}

TEST_F(SockClientTest, AcceptTakesOneIncomingConnection) {
    std::thread peer;
    // Once the component listens, a peer connects and says hello.
    auto timer = loop_.StartTimer(20, [&] {
        std::uint16_t port = sock_.LocalPort();
        if (port == 0 || peer.joinable()) {
            return;
        }
        // The peer uses its own loop and client on its own thread, because this thread is blocked
        // in Accept.
        peer = std::thread([port] {
            platform::EventLoop loop;
            TSockClient other(loop);
            other.Host = "127.0.0.1";
            other.Port = port;
            other.Connect();
            other.Writeln("hello");
            other.Disconnect();
        });
    });
    sock_.Accept();
    loop_.StopTimer(timer);
    EXPECT_TRUE(sock_.Connected());
    // The accepted line keeps its "\r\n".
    EXPECT_EQ(sock_.ReadLn(), "hello\r\n");
    peer.join();
    sock_.Disconnect();

    sock_.TimeOut = 100;
    // With no peer, Accept gives up after TimeOut and throws.
    EXPECT_EQ(Expect([&] { sock_.Accept(); }), "Accepting Canceled");
}

// Known codes read "number:text". Any other code, 0 included, reads "Unknown Error No. " plus the
// number.
TEST(SockErrorsTest, MessagesCarryTheNumber) {
    EXPECT_EQ(LookupErrorMessage(10061), "10061:Connection refused");
    EXPECT_EQ(LookupErrorMessage(10004), "10004:Interrupted system call");
    EXPECT_EQ(LookupErrorMessage(11004), "11004:Valid name, no data record of requested type");
    EXPECT_EQ(LookupErrorMessage(10010), "Unknown Error No. 10010");
    EXPECT_EQ(LookupErrorMessage(0), "Unknown Error No. 0");
}

// An interval of 0 leaves the timer stopped even with a handler set, and a nonzero interval starts
// it.
TEST(SockTimerTest, RearmingARunningTimerKeepsItsCount) {
    platform::EventLoop loop;
    TSockTimer timer(loop);
    int ticks = 0;
    timer.SetInterval(0);
    timer.SetOnTimer([&](TSockTimer&) { ++ticks; });
    EXPECT_FALSE(timer.Running());

    timer.SetInterval(150);
    EXPECT_TRUE(timer.Running());
    // Setting the same values again every few ms must not push the tick away.
    auto start = std::chrono::steady_clock::now();
    while (ticks == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        timer.SetEnabled(true);
        timer.SetInterval(150);
        loop.WaitForWork(5);
        loop.ProcessMessages();
    }
    // The loop stops at the first tick, so exactly one arrived while the same settings were
    // applied again and again.
    EXPECT_EQ(ticks, 1);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());

    // A failing handler reaches the loop's exception handler.
    std::string caught;
    loop.SetExceptionHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            caught = ex.what();
        }
    });
    // The handler disables its timer before it throws, so RunUntil sees exactly one failure passed
    // on by the loop.
    timer.SetOnTimer([](TSockTimer& t) {
        t.SetEnabled(false);
        throw std::runtime_error("handler failed");
    });
    timer.SetInterval(10);
    timer.SetEnabled(true);
    loop.RunUntil([&] { return !caught.empty(); });
    EXPECT_EQ(caught, "handler failed");
}

} // namespace
} // namespace zvr
