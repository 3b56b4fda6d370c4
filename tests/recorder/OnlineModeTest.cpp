#include "recorder/OnlineMode.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <memory>

namespace zvr {
namespace {

using platform::TcpSocket;

// A listener on the first free port of the game's range; other programs on
// the machine may hold some of them.
std::unique_ptr<TcpSocket> ListenInGameRange(std::uint16_t& port) {
    for (port = MultiplayerPortLow; port <= MultiplayerPortHigh; ++port) {
        int error = 0;
        auto socket = TcpSocket::Create(false, error);
        if (socket && socket->Listen(port) == 0)
            return socket;
    }
    return nullptr;
}

TEST(OnlineMode, ListenerAloneIsNotAGame) {
    std::uint16_t port = 0;
    auto listener = ListenInGameRange(port);
    ASSERT_TRUE(listener) << "no free port in the game's range";
    // Its row has no remote address, so its port counts as 0.
    EXPECT_FALSE(ScanTcpTable(port, port));
}

TEST(OnlineMode, ConnectionToGamePortIsSeen) {
    std::uint16_t port = 0;
    auto listener = ListenInGameRange(port);
    ASSERT_TRUE(listener) << "no free port in the game's range";
    int error = 0;
    auto client = TcpSocket::Create(true, error);
    ASSERT_TRUE(client);
    const int connect = client->Connect(*platform::ParseDottedAddress("127.0.0.1"), port);
    ASSERT_TRUE(connect == 0 || connect == platform::wsa::WouldBlock) << connect;
    ASSERT_TRUE(client->Wait(platform::Writable, 10000) & platform::Writable);
    ASSERT_EQ(client->ConnectResult(), 0);
    ASSERT_TRUE(listener->Wait(platform::Readable, 10000) & platform::Readable);
    auto server = listener->Accept(error);
    ASSERT_TRUE(server) << error;

    EXPECT_TRUE(IsMultiplayerActive());
    // Both ends of the range count.
    EXPECT_TRUE(ScanTcpTable(port, port));
    EXPECT_TRUE(ScanTcpTable(port - 5, port));
    EXPECT_TRUE(ScanTcpTable(port, port + 5));
}

} // namespace
} // namespace zvr
