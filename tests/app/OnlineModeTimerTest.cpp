#include "RecorderFixture.h"

#include "recorder/OnlineMode.h"
#include "support/LoopbackPair.h"

#include <map>
#include <string>

namespace zvr::test {
namespace {

using test::ListenInRange;
using test::LoopbackPair;

// Runs the window's loop until the online timer has ticked (it is due 3000 ms after it was enabled).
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
    LoopbackPair pair;
    ASSERT_TRUE(pair.Open(MultiplayerPortLow, MultiplayerPortHigh));

    StartWithOnlineTimer();
    RunUntilTick(loop, *form->lblOnlineStatus);
    EXPECT_TRUE(form->OnlineMode);
    EXPECT_EQ(form->lblOnlineStatus->Caption, "MULTI-PLAYER MODE");
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, clGreen);
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, RGB(0, 128, 0));

    // The next tick after the connection is gone shows the offline mode again.
    pair.Close();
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
    auto listener = ListenInRange(MultiplayerPortLow, MultiplayerPortHigh, port);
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

// A race recorded after a tick of the online timer: the mode it found picks the report's OL and the profile's
// copies of the bike class (and with it the setup values) and of the bike text.
struct ModeCase {
    const char* name;
    bool connected;
    const char* caption;
    TColor color;
    const char* ol;
    const char* bk;
    const char* gs;
    const char* bmcf;
};

class OnlineModeRaceTest : public OnlineModeTimerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(OnlineModeRaceTest, TickDecidesTheReportedModeAndTheProfileCopies) {
    const ModeCase& c = GetParam();
    ProfileSpec profile;
    profile.BikeSingle = 250; // its value set is written at set 1 of block 4228
    profile.BikeMulti = 125;  // its selector is left 0, so GS keeps its eleven zeros
    profile.Bmcf = "single-player bike";
    profile.BmcfMulti = "multi-player bike";
    WriteProfile("Speedy", profile);
    WriteSettings("Speedy", Password);

    LoopbackPair pair;
    if (c.connected) {
        ASSERT_TRUE(pair.Open(MultiplayerPortLow, MultiplayerPortHigh));
    } else if (IsMultiplayerActive()) {
        GTEST_SKIP() << "another program on this machine talks to the game's ports";
    }
    StartWithOnlineTimer();
    RunUntilTick(loop, *form->lblOnlineStatus);
    EXPECT_EQ(form->OnlineMode, c.connected);
    EXPECT_EQ(form->lblOnlineStatus->Caption, c.caption);
    EXPECT_EQ(form->lblOnlineStatus->Font.Color, c.color);

    form->btnStartRec->UserClick();
    ASSERT_TRUE(Recording());
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    RunPass();

    const auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    std::map<std::string, std::string> fields;
    for (const auto& [key, value] : DecodeReport(posts[0].Body)) {
        fields[key] = value;
    }
    EXPECT_EQ(fields["OL"], c.ol);
    EXPECT_EQ(fields["BK"], c.bk);
    EXPECT_EQ(fields["GS"], c.gs);
    EXPECT_EQ(fields["BMCF"], c.bmcf);
    // These have one copy for both modes.
    EXPECT_EQ(fields["SS"], "5.25,1.5,2,6,0.100000001490116,4");
    EXPECT_EQ(fields["CT"], "101,102,103,104,105,106,107,110,111");
    EXPECT_TRUE(StatusShown("Race results posted"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, OnlineModeRaceTest,
    ::testing::Values(ModeCase{"Offline", false, "OFFLINE MODE", clRed, "2", "250",
                               "11,12,13,14,15,16,17,18,19,20,-21", "single-player bike"},
                      ModeCase{"MultiPlayer", true, "MULTI-PLAYER MODE", clGreen, "1", "125",
                               "0,0,0,0,0,0,0,0,0,0,0", "multi-player bike"}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zvr::test
