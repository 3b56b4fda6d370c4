/*
 * Tests TcpSocket and the address helpers against plain POSIX sockets made here, so the far side
 * of each connection does not rely on the code under test. Errors are compared with wsa codes.
 * Connect may return WouldBlock, after which a Wait for Writable and then ConnectResult give the
 * outcome. HostLookup is checked with a known name, with an unknown one, and when dropped while it
 * runs.
 */
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ServerSockets.h"
#include "platform/Sockets.h"
#include "support/UnknownHost.h"

namespace zvr::platform {
namespace {

// INADDR_LOOPBACK in network byte order, the form that Connect takes and that Address returns.
const std::uint32_t kLoopback = htonl(INADDR_LOOPBACK);

// A plain blocking listener on 127.0.0.1, independent of the code under test.
class RawListener {
  public:
    // sa starts zeroed, so its port is 0 and the system picks a free one; getsockname reads back
    // which one it chose. A backlog of 4 covers the few pending connections the tests make at a
    // time.
    RawListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = kLoopback;
        socklen_t len = sizeof sa;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd_, 4);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
        port_ = ntohs(sa.sin_port);
    }
    ~RawListener() { ::close(fd_); }
    std::uint16_t Port() const { return port_; }
    int Accept() const { return ::accept(fd_, nullptr, nullptr); }

  private:
    int fd_;
    std::uint16_t port_;
};

std::unique_ptr<TcpSocket> NewSocket(bool resetOnClose = false) {
    int error = -1;
    auto socket = TcpSocket::Create(resetOnClose, error);
    EXPECT_NE(socket, nullptr);
    EXPECT_EQ(error, 0);
    return socket;
}

// Connects and waits for the outcome; returns ConnectResult.
int ConnectAndWait(TcpSocket& socket, std::uint16_t port) {
    int rc = socket.Connect(kLoopback, port);
    EXPECT_TRUE(rc == 0 || rc == wsa::WouldBlock) << rc;
    // Waits up to 10 seconds; a connect has finished, whether or not it succeeded, once the socket
    // reports Writable.
    EXPECT_NE(socket.Wait(Writable, 10000) & Writable, 0u);
    return socket.ConnectResult();
}

TEST(SocketTest, ARefusedConnectIsReportedLikeWinsockDoes) {
    std::uint16_t port;
    {
        // The listener closes at the end of this block, so nobody listens on its port any more and
        // the connect is refused.
        RawListener gone;
        port = gone.Port();
    }
    auto socket = NewSocket();
    EXPECT_EQ(ConnectAndWait(*socket, port), wsa::ConnectionRefused);
}

TEST(SocketTest, DataMovesBothWaysAndPeekLeavesItQueued) {
    RawListener listener;
    auto socket = NewSocket();
    ASSERT_EQ(ConnectAndWait(*socket, listener.Port()), 0);
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);

    char buffer[16] = {};
    // Nothing has been sent yet, so a receive on the non-blocking socket fails with WouldBlock
    // instead of waiting.
    SocketResult none = socket->Receive(buffer, sizeof buffer);
    EXPECT_EQ(none.count, -1);
    EXPECT_EQ(none.error, wsa::WouldBlock);
    EXPECT_EQ(socket->Wait(Readable, 0) & Readable, 0u);

    ASSERT_EQ(::send(peer, "abc", 3, 0), 3);
    EXPECT_NE(socket->Wait(Readable, 10000) & Readable, 0u);
    // Peek copies two bytes but leaves all three queued, so the Receive after it still gets "abc".
    EXPECT_EQ(socket->Peek(buffer, 2).count, 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(socket->Receive(buffer, sizeof buffer).count, 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    EXPECT_EQ(socket->Send("xyz", 3).count, 3);
    EXPECT_EQ(::recv(peer, buffer, 3, MSG_WAITALL), 3);
    EXPECT_EQ(std::string(buffer, 3), "xyz");

    // A half-close of the peer is seen as PeerClosed, then the end of the stream.
    ::shutdown(peer, SHUT_WR);
    EXPECT_NE(socket->Wait(PeerClosed, 10000) & PeerClosed, 0u);
    EXPECT_EQ(socket->Receive(buffer, sizeof buffer).count, 0);
    ::close(peer);
    EXPECT_EQ(socket->Close(), 0);
}

TEST(SocketTest, AnAcceptedConnectionNamesBothItsEnds) {
    std::string address = "unset";
    int port = -1;
    RawListener listener;
    auto socket = NewSocket();
    ASSERT_EQ(ConnectAndWait(*socket, listener.Port()), 0);
    int peer = listener.Accept();
    ASSERT_GE(peer, 0);
    PeerAddress(peer, address, port);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, socket->LocalPort());
    LocalAddress(peer, address, port);
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(port, listener.Port());
    ::close(peer);

    // What is no socket names nothing.
    PeerAddress(-1, address, port);
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, 0);
    LocalAddress(-1, address, port);
    EXPECT_EQ(address, "");
    EXPECT_EQ(port, 0);
}

TEST(SocketTest, SendingToAResetPeerFailsWithoutKillingTheProcess) {
    RawListener listener;
    auto socket = NewSocket();
    ASSERT_EQ(ConnectAndWait(*socket, listener.Port()), 0);
    int peer = listener.Accept();
    // A linger of on with zero seconds makes close reset the connection instead of ending it in
    // order.
    linger lg{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    ::close(peer);

    SocketResult r;
    // The reset reaches this side asynchronously, so early sends may still succeed; up to 1000
    // rounds of a 10 ms wait and a send run until one fails. The process must survive the sends
    // made after the reset.
    for (int i = 0; i < 1000 && r.count >= 0; ++i) {
        socket->Wait(Writable | PeerClosed, 10);
        r = socket->Send("data", 4);
    }
    EXPECT_EQ(r.count, -1);
    EXPECT_TRUE(r.error == wsa::ConnectionReset || r.error == wsa::Shutdown) << r.error;
}

TEST(SocketTest, CloseWithResetOnlyWhenAsked) {
    RawListener listener;
    for (bool reset : {true, false}) {
        auto socket = NewSocket(reset);
        ASSERT_EQ(ConnectAndWait(*socket, listener.Port()), 0);
        int peer = listener.Accept();
        EXPECT_EQ(socket->Close(), 0);
        char byte;
        ssize_t n = ::recv(peer, &byte, 1, 0);
        // With reset asked for, the peer's read fails with ECONNRESET; without it, the peer sees
        // an orderly end of stream, a read of 0.
        if (reset) {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(errno, ECONNRESET);
        } else {
            EXPECT_EQ(n, 0);
        }
        ::close(peer);
    }
}

TEST(SocketTest, ListenAcceptAndPortsInUse) {
    auto listening = NewSocket();
    ASSERT_EQ(listening->Listen(0), 0);
    std::uint16_t port = listening->LocalPort();
    ASSERT_NE(port, 0);
    // A second socket cannot listen on the port the first one already holds.
    EXPECT_EQ(NewSocket()->Listen(port), wsa::AddressInUse);

    auto client = NewSocket();
    ASSERT_EQ(ConnectAndWait(*client, port), 0);
    EXPECT_NE(listening->Wait(Readable, 10000) & Readable, 0u);
    int error = -1;
    auto accepted = listening->Accept(error);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(client->Send("hi", 2).count, 2);
    char buffer[4];
    EXPECT_NE(accepted->Wait(Readable, 10000) & Readable, 0u);
    EXPECT_EQ(accepted->Receive(buffer, sizeof buffer).count, 2);
}

TEST(SocketTest, DottedAddressesParseAsInetAddrDoes) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> address;
    };
    // As the expected values show, "127.1" is 127 followed by one part that fills the remaining 24
    // bits, giving 0x7F000001, and "0x7f" is read as hex. A part above 255, an empty text and host
    // names give no address.
    const Case cases[] = {
        {"127.0.0.1", htonl(0x7F000001)},
        {"127.1", htonl(0x7F000001)},
        {"0x7f.0.0.2", htonl(0x7F000002)},
        {"10.1.2.3", htonl(0x0A010203)},
        {"", std::nullopt},
        {"localhost", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"league.example", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDottedAddress(c.text), c.address) << c.text;
    }
}

TEST(SocketTest, HostLookUpsRunAsideAndReportWinsockErrors) {
    HostLookup local("localhost");
    ASSERT_TRUE(local.WaitFor(30000));
    EXPECT_EQ(local.Error(), 0);
    EXPECT_EQ(local.Address(), kLoopback);

    HostLookup unknown(test::UnknownHost());
    ASSERT_TRUE(unknown.WaitFor(30000));
    // The unknown name may fail with any error from HostNotFound to NoData.
    EXPECT_GE(unknown.Error(), wsa::HostNotFound);
    EXPECT_LE(unknown.Error(), wsa::NoData);

    // Giving up on a look-up that is still running is safe.
    for (int i = 0; i < 10; ++i) {
        // Each lookup is destroyed right after it starts, likely while it is still running; this
        // must neither crash nor hang.
        HostLookup dropped("localhost");
    }
}

} // namespace
} // namespace zvr::platform
