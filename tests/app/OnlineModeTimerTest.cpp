#include "RecorderFixture.h"

#include "platform/Sockets.h"
#include "recorder/OnlineMode.h"

namespace zvr::rectest {
namespace {

using platform::TcpSocket;

// A listener on the first free port of the game's range; other programs may hold some of them.
std::unique_ptr<TcpSocket> ListenInGameRange(std::uint16_t& port) {
    for (port = MultiplayerPortLow; port <= MultiplayerPortHigh; ++port) {
        int error = 0;
        auto socket = TcpSocket::Create(true, error);
        if (socket && socket->Listen(port) == 0) {
            return socket;
        }
    }
    return nullptr;
}

// Runs the window's loop until the online timer has ticked (it is due 3000 ms after the start-up).
void RunUntilTick(platform::EventLoop& loop, const TLabel& label) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (label.Caption.empty() && std::chrono::steady_clock::now() < deadline) {
        loop.ProcessMessages();
        loop.WaitForWork(50);
    }
}

class OnlineModeTimerTest : public RecorderTest {
  protected:
    void StartWithOnlineTimer() {
        Start();
        form->tmOnline->SetEnabled(true);
        EXPECT_TRUE(form->lblOnlineStatus->Caption.empty());
        EXPECT_FALSE(form->OnlineMode);
        EXPECT_EQ(form->tmOnline->Interval(), 3000u);
    }
};

TEST_F(OnlineModeTimerTest, ConnectionToAGamePortShowsMultiPlayerMode) {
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

    StartWithOnlineTimer();
    RunUntilTick(loop, *form->lblOnlineStatus);
    EXPECT_TRUE(form->OnlineMode);
    EXPECT_EQ(form->lblOnlineStatus->Caption, "MULTI-PLAYER MODE");
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, clGreen);
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, RGB(0, 128, 0));

    // The next tick after the connection is gone shows the offline mode again. Closing with a reset leaves
    // no time-wait row behind.
    client.reset();
    listener.reset();
    if (IsMultiplayerActive()) {
        return; // another program on this machine talks to the game's ports
    }
    form->tmOnlineTimer(form->tmOnline);
    EXPECT_FALSE(form->OnlineMode);
    EXPECT_EQ(form->lblOnlineStatus->Caption, "OFFLINE MODE");
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, clRed);
}

TEST_F(OnlineModeTimerTest, ListenerAloneIsOfflineMode) {
    std::uint16_t port = 0;
    auto listener = ListenInGameRange(port);
    ASSERT_TRUE(listener) << "no free port in the game's range";
    if (IsMultiplayerActive()) {
        GTEST_SKIP() << "another program on this machine talks to the game's ports";
    }
    StartWithOnlineTimer();
    RunUntilTick(loop, *form->lblOnlineStatus);
    EXPECT_FALSE(form->OnlineMode);
    EXPECT_EQ(form->lblOnlineStatus->Caption, "OFFLINE MODE");
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, RGB(255, 0, 0));
}

} // namespace
} // namespace zvr::rectest
