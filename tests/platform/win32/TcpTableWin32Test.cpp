// The machine's TCP table through the IP helper: a loopback connection to a port of the game's
// multi-player range (2300..2400, the fixed range being what this test is about) shows in it, from both
// ends, in the IP helper's byte order.
#include "platform/Sockets.h"
#include "platform/TcpTable.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

using namespace zvr::platform;

namespace {

constexpr std::uint32_t kLoopback = 0x0100007F; // 127.0.0.1 as its four bytes in network order

std::uint32_t NetPort(std::uint16_t port) {
    return static_cast<std::uint32_t>((port >> 8) | ((port & 0xFF) << 8));
}

std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

bool Has(const std::vector<TcpRow>& rows, std::uint32_t localPort, std::uint32_t remotePort) {
    return std::any_of(rows.begin(), rows.end(), [&](const TcpRow& r) {
        return r.State == TcpEstablished && r.LocalAddr == kLoopback && r.RemoteAddr == kLoopback &&
               r.LocalPort == localPort && r.RemotePort == remotePort;
    });
}

} // namespace

TEST(TcpTableWin32, LoopbackConnectionToAGamePortIsListed) {
    int error = 0;
    auto listener = TcpSocket::Create(false, error);
    ASSERT_TRUE(listener) << error;
    std::uint16_t port = 2300;
    while (port <= 2400 && listener->Listen(port) != 0) {
        listener = TcpSocket::Create(false, error);
        ++port;
    }
    ASSERT_LE(port, 2400) << "every port of the game's range is taken";

    auto client = TcpSocket::Create(true, error);
    ASSERT_TRUE(client);
    const int started = client->Connect(kLoopback, port);
    ASSERT_TRUE(started == 0 || started == wsa::WouldBlock) << started;
    ASSERT_NE(client->Wait(Writable, 5000) & Writable, 0u);
    ASSERT_EQ(client->ConnectResult(), 0);
    ASSERT_NE(listener->Wait(Readable, 5000) & Readable, 0u);
    auto server = listener->Accept(error);
    ASSERT_TRUE(server) << error;

    std::vector<TcpRow> rows;
    ASSERT_TRUE(GetTcpTable(rows, true));
    const std::uint32_t clientPort = NetPort(client->LocalPort());
    EXPECT_TRUE(Has(rows, clientPort, NetPort(port)));
    EXPECT_TRUE(Has(rows, NetPort(port), clientPort));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TcpRow& r) {
        return r.State == TcpListen && r.LocalPort == NetPort(port);
    }));

    // Sorted as a person reads addresses and ports: numerically, not by their stored bytes.
    auto key = [](const TcpRow& r) {
        return std::make_tuple(Swap32(r.LocalAddr), NetPort(static_cast<std::uint16_t>(r.LocalPort)),
                               Swap32(r.RemoteAddr), NetPort(static_cast<std::uint16_t>(r.RemotePort)));
    };
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [&](const TcpRow& a, const TcpRow& b) { return key(a) < key(b); }));
}

// A game hosted on a dual-stack socket (IPv6, taking IPv4 too) shows in the IPv6 table only; its rows come
// over as IPv4 ones: the listening socket with no address, a loopback connection with the mapped address.
TEST(TcpTableWin32, DualStackSocketOfAGamePortIsListedAsIpv4) {
    // Made first: the platform's socket starts Winsock for the plain calls below.
    int error = 0;
    auto client = TcpSocket::Create(true, error);
    ASSERT_TRUE(client);
    const SOCKET listener = ::socket(AF_INET6, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    DWORD v6Only = 0;
    ASSERT_EQ(::setsockopt(listener, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&v6Only),
                           sizeof v6Only),
              0);
    std::uint16_t port = 2300;
    for (; port <= 2400; ++port) {
        sockaddr_in6 any{};
        any.sin6_family = AF_INET6;
        any.sin6_port = htons(port);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&any), sizeof any) == 0) {
            break;
        }
    }
    ASSERT_LE(port, 2400) << "every port of the game's range is taken";
    ASSERT_EQ(::listen(listener, 1), 0);

    const int started = client->Connect(kLoopback, port);
    ASSERT_TRUE(started == 0 || started == wsa::WouldBlock) << started;
    ASSERT_NE(client->Wait(Writable, 5000) & Writable, 0u);
    ASSERT_EQ(client->ConnectResult(), 0);
    const SOCKET server = ::accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);

    std::vector<TcpRow> rows;
    ASSERT_TRUE(GetTcpTable(rows, false));
    EXPECT_TRUE(Has(rows, NetPort(port), NetPort(client->LocalPort())));
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const TcpRow& r) {
        return r.State == TcpListen && r.LocalAddr == 0 && r.LocalPort == NetPort(port);
    }));
    ::closesocket(server);
    ::closesocket(listener);
}
