/*
 * Tests GetTcpTable, which lists the machine's TCP connections as TcpRow records with addresses
 * and ports in network byte order. The listing parser ParseProcNetTcp and the remote-port filter
 * GetTcpTableToRemotePorts are tested alongside it. Each live test opens real loopback sockets on
 * a port that ListenInRange found free, reads the table, and finds its row by local port and state
 * with FindByLocalPort. Ports come from small fixed ranges, and ports any row already mentions are
 * skipped, so rows left by other tests or earlier runs, such as connections in time-wait, are not
 * taken for the test's own.
 */
#include "platform/TcpTable.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace zvr::platform {
namespace {

// A socket closed when the test is done with it.
class Socket {
  public:
    // The descriptor is -1 when the family is not supported, which the dual-stack test checks
    // before using it.
    explicit Socket(int family) : fd_(socket(family, SOCK_STREAM, 0)) {}
    ~Socket() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    // Copies are deleted so that one descriptor is never closed twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool Listen(const Socket& socket, std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    // Fails when the port is already bound, letting ListenInRange move on to the next port.
    return bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           listen(socket.Fd(), 4) == 0;
}

std::uint16_t LocalPortOf(const Socket& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // A client's port is picked by the system at connect, so it is read back here to find that
    // client's row.
    getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// The port as the table holds it: network byte order in the low 16 bits.
std::uint32_t TableForm(std::uint16_t port) {
    // Widened to 32 bits with the high half zero; on a little-endian host, port 2300 (0x08FC)
    // becomes 0xFC08.
    return htons(port);
}

std::vector<TcpRow> Table() {
    std::vector<TcpRow> rows;
    // A failed read fails the test, but an empty vector is still returned, so callers keep going.
    EXPECT_TRUE(GetTcpTable(rows, true));
    return rows;
}

bool PortUnused(const std::vector<TcpRow>& rows, std::uint16_t port) {
    return std::none_of(rows.begin(), rows.end(), [&](const TcpRow& row) {
        // A port counts as used when it is either end of any row, which covers listeners, live
        // connections and those waiting out their close.
        return row.LocalPort == TableForm(port) || row.RemotePort == TableForm(port);
    });
}

// Binds a listener on a loopback port of [low, high] that no row of the table mentions
// (earlier connections may linger in time-wait).
std::optional<std::uint16_t> ListenInRange(const Socket& socket, std::uint16_t low, std::uint16_t high) {
    const std::vector<TcpRow> rows = Table();
    // The counter is 32-bit so that a range ending at 65535 still stops; a 16-bit counter would
    // wrap to 0 and never pass high.
    for (std::uint32_t port = low; port <= high; ++port) {
        if (PortUnused(rows, static_cast<std::uint16_t>(port)) &&
            Listen(socket, static_cast<std::uint16_t>(port))) {
            return static_cast<std::uint16_t>(port);
        }
    }
    return std::nullopt;
}

bool Connect(const Socket& client, std::uint16_t port) {
    const sockaddr_in address = Loopback(port);
    return connect(client.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

const TcpRow* FindByLocalPort(const std::vector<TcpRow>& rows, std::uint16_t port, std::uint32_t state) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const TcpRow& row) {
        return row.LocalPort == TableForm(port) && row.State == state;
    });
    // The pointer is into rows and stays valid only while that vector lives.
    return it == rows.end() ? nullptr : &*it;
}

TEST(TcpTable, ShowsAnOutgoingConnectionWithItsRemotePort) {
    Socket listener(AF_INET);
    const auto port = ListenInRange(listener, 2300, 2400);
    ASSERT_TRUE(port) << "no free port in 2300..2400";
    Socket client(AF_INET);
    ASSERT_TRUE(Connect(client, *port));

    const std::vector<TcpRow> rows = Table();
    // The client's row is found by its own port in Established state; its remote end must be the
    // listener.
    const TcpRow* row = FindByLocalPort(rows, LocalPortOf(client), TcpEstablished);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->RemotePort, TableForm(*port));
    EXPECT_EQ(ntohs(static_cast<std::uint16_t>(row->RemotePort)), *port);
    EXPECT_EQ(row->RemoteAddr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(row->LocalAddr, htonl(INADDR_LOOPBACK));
    // The remote port fills only the low 16 bits of the field.
    EXPECT_EQ(row->RemotePort >> 16, 0u);
}

TEST(TcpTable, AListenerAloneHasNoRemotePort) {
    Socket listener(AF_INET);
    const auto port = ListenInRange(listener, 2300, 2400);
    ASSERT_TRUE(port) << "no free port in 2300..2400";

    const std::vector<TcpRow> rows = Table();
    const TcpRow* row = FindByLocalPort(rows, *port, TcpListen);
    ASSERT_NE(row, nullptr);
    // A listening row has no remote end, so both address and port are zero; with nothing
    // connected, no row names the listener's port as its remote port either.
    EXPECT_EQ(row->RemoteAddr, 0u);
    EXPECT_EQ(row->RemotePort, 0u);
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(),
                             [&](const TcpRow& r) { return r.RemotePort == TableForm(*port); }));
}

TEST(TcpTable, APortOutsideTheGameRangeIsSeenAsItIs) {
    Socket listener(AF_INET);
    // A port from 2401 to 2999 checks that remote ports outside 2300..2400 come through unchanged.
    const auto port = ListenInRange(listener, 2401, 2999);
    ASSERT_TRUE(port);
    Socket client(AF_INET);
    ASSERT_TRUE(Connect(client, *port));

    const std::vector<TcpRow> rows = Table();
    const TcpRow* row = FindByLocalPort(rows, LocalPortOf(client), TcpEstablished);
    ASSERT_NE(row, nullptr);
    const std::uint16_t remote = ntohs(static_cast<std::uint16_t>(row->RemotePort));
    EXPECT_EQ(remote, *port);
    EXPECT_FALSE(remote >= 2300 && remote <= 2400);
}

TEST(TcpTable, DualStackSocketsAppearWithTheirIPv4Addresses) {
    Socket listener(AF_INET);
    const auto port = ListenInRange(listener, 2300, 2400);
    ASSERT_TRUE(port);
    Socket client(AF_INET6);
    if (client.Fd() < 0) {
        GTEST_SKIP() << "no IPv6 on this host";
    }
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(*port);
    // An IPv4-mapped IPv6 address lets an IPv6 socket reach the IPv4 listener; the table must show
    // this connection with plain IPv4 addresses.
    inet_pton(AF_INET6, "::ffff:127.0.0.1", &address.sin6_addr);
    ASSERT_EQ(connect(client.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    sockaddr_in6 local{};
    socklen_t length = sizeof local;
    getsockname(client.Fd(), reinterpret_cast<sockaddr*>(&local), &length);

    const std::vector<TcpRow> rows = Table();
    const TcpRow* row = FindByLocalPort(rows, ntohs(local.sin6_port), TcpEstablished);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->RemotePort, TableForm(*port));
    EXPECT_EQ(row->RemoteAddr, htonl(INADDR_LOOPBACK));
}

TEST(TcpTable, ParsesBothListingsAndSkipsPureIPv6) {
    const char* listing =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:08FC 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1\n"
        "   1: 0100007F:A1B2 0100007F:092E 06 00000000:00000000 00:00000000 00000000     0        0 0 3\n"
        "   0: 00000000000000000000000000000000:0050 00000000000000000000000000000000:0000 0A 0 0\n"
        "   1: 0000000000000000FFFF00000100007F:C001 0000000000000000FFFF00000100007F:0960 01 0 0\n"
        "   2: 20010DB8000000000000000000000001:C002 20010DB8000000000000000000000002:0961 01 0 0\n"
        "garbage line\n";
    // The text holds a header, two IPv4 lines, three IPv6 lines and a garbage line. The IPv4 rows,
    // the all-zero IPv6 listener and the IPv4-mapped row are kept; the row with true IPv6
    // addresses is skipped, and the header and garbage line give no row, which makes four.
    std::vector<TcpRow> rows;
    ParseProcNetTcp(listing, rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].State, TcpListen);
    EXPECT_EQ(rows[0].LocalPort, TableForm(2300));
    EXPECT_EQ(rows[0].RemotePort, 0u);
    EXPECT_EQ(rows[1].State, TcpTimeWait);
    EXPECT_EQ(rows[1].RemotePort, TableForm(2350));
    EXPECT_EQ(rows[2].LocalAddr, 0u);
    EXPECT_EQ(rows[2].LocalPort, TableForm(80));
    EXPECT_EQ(rows[3].State, TcpEstablished);
    EXPECT_EQ(rows[3].RemotePort, TableForm(2400));
    // The listings print each address word natively, so the row holds it as read.
    EXPECT_EQ(rows[3].RemoteAddr, 0x0100007Fu);
}

TEST(TcpTable, SortedByLocalThenRemoteEndpoint) {
    const std::vector<TcpRow> rows = Table();
    // Addresses and ports are turned to host order, so the tuple compares them as numbers rather
    // than by their byte-swapped form.
    auto key = [](const TcpRow& r) {
        return std::make_tuple(ntohl(r.LocalAddr), ntohs(static_cast<std::uint16_t>(r.LocalPort)),
                               ntohl(r.RemoteAddr), ntohs(static_cast<std::uint16_t>(r.RemotePort)));
    };
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [&](const TcpRow& a, const TcpRow& b) { return key(a) < key(b); }));
}

TEST(TcpTable, AConnectionWaitingOutItsCloseIsStillInTheTable) {
    // Outside the game's ports: the closed connection stays in the table for a minute, and the online-mode
    // tests that run after this one would take it for a game.
    Socket listener(AF_INET);
    const auto port = ListenInRange(listener, 2500, 2600);
    ASSERT_TRUE(port);
    std::uint16_t clientPort = 0;
    {
        Socket client(AF_INET);
        ASSERT_TRUE(Connect(client, *port));
        clientPort = LocalPortOf(client);
        const int accepted = accept(listener.Fd(), nullptr, nullptr);
        ASSERT_GE(accepted, 0);
        // The side that closes first waits out the close: the client, closed before the accepted end.
        shutdown(client.Fd(), SHUT_RDWR);
        char byte = 0;
        EXPECT_EQ(read(accepted, &byte, 1), 0);
        close(accepted);
    }
    const std::vector<TcpRow> rows = Table();
    // After both ends have closed, the row is still found by the client's old port in TimeWait
    // state.
    const TcpRow* row = FindByLocalPort(rows, clientPort, TcpTimeWait);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->RemotePort, TableForm(*port));
    EXPECT_EQ(row->RemoteAddr, htonl(INADDR_LOOPBACK));
}

// Asked for a range of remote ports, the table holds just the rows the whole table has with such a port.
TEST(TcpTable, ARangeOfRemotePortsGivesThoseRowsOfTheWholeTable) {
    Socket listener(AF_INET);
    const auto port = ListenInRange(listener, 2500, 2600);
    ASSERT_TRUE(port);
    Socket client(AF_INET);
    ASSERT_TRUE(Connect(client, *port));
    const int accepted = accept(listener.Fd(), nullptr, nullptr);
    ASSERT_GE(accepted, 0);

    std::vector<TcpRow> ranged;
    // With low and high both set to the listener's port, the range holds just that one port.
    ASSERT_TRUE(GetTcpTableToRemotePorts(ranged, *port, *port));
    std::vector<TcpRow> expected = Table();
    // The expected rows are the whole table filtered to that remote port. Both lists are then
    // sorted by the same key, State included, so the comparison does not depend on the order
    // either function returns rows in.
    std::erase_if(expected, [&](const TcpRow& row) { return row.RemotePort != TableForm(*port); });
    auto key = [](const TcpRow& r) {
        return std::make_tuple(r.State, r.LocalAddr, r.LocalPort, r.RemoteAddr, r.RemotePort);
    };
    auto byKey = [&](const TcpRow& a, const TcpRow& b) { return key(a) < key(b); };
    std::sort(ranged.begin(), ranged.end(), byKey);
    std::sort(expected.begin(), expected.end(), byKey);
    ASSERT_EQ(ranged.size(), expected.size());
    for (std::size_t i = 0; i < ranged.size(); ++i) {
        EXPECT_EQ(key(ranged[i]), key(expected[i]));
    }
    ASSERT_NE(FindByLocalPort(ranged, LocalPortOf(client), TcpEstablished), nullptr);
    // The listener's own row has remote port 0, so it falls outside the range.
    EXPECT_EQ(FindByLocalPort(ranged, *port, TcpListen), nullptr);

    // The ends of the range count, and a range beside the port has nothing of this connection.
    ASSERT_TRUE(GetTcpTableToRemotePorts(ranged, *port - 3, *port));
    EXPECT_NE(FindByLocalPort(ranged, LocalPortOf(client), TcpEstablished), nullptr);
    ASSERT_TRUE(GetTcpTableToRemotePorts(ranged, *port + 1, *port + 3));
    EXPECT_EQ(FindByLocalPort(ranged, LocalPortOf(client), TcpEstablished), nullptr);
    close(accepted);
}

} // namespace
} // namespace zvr::platform
