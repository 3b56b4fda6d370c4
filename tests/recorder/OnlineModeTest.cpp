#include "recorder/OnlineMode.h"
#include "support/LoopbackPair.h"

#include <gtest/gtest.h>

namespace zvr {
namespace {

using test::ListenInRange;
using test::LoopbackPair;

TEST(OnlineMode, ListenerAloneIsNotAGame) {
    std::uint16_t port = 0;
    auto listener = ListenInRange(MultiplayerPortLow, MultiplayerPortHigh, port);
    ASSERT_TRUE(listener) << "no free port in the game's range";
    // Its row has no remote address, so its port counts as 0.
    EXPECT_FALSE(ScanTcpTable(port, port));
}

TEST(OnlineMode, ConnectionToGamePortIsSeen) {
    LoopbackPair pair;
    ASSERT_TRUE(pair.Open(MultiplayerPortLow, MultiplayerPortHigh));
    const std::uint16_t port = pair.Port();

    EXPECT_TRUE(IsMultiplayerActive());
    // Both ends of the range count.
    EXPECT_TRUE(ScanTcpTable(port, port));
    EXPECT_TRUE(ScanTcpTable(port - 5, port));
    EXPECT_TRUE(ScanTcpTable(port, port + 5));
}

} // namespace
} // namespace zvr
