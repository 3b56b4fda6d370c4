// The desktop as the page's screen: the viewport's size, moving forms inside it, dialogs over the main
// window, the page's requests (notifications, addresses to open) and the closed state in the snapshot.
#include "platform/EventLoop.h"
#include "support/FakeShell.h"
#include "ui/Button.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/UpDown.h"
#include "ui/web/Events.h"
#include "ui/web/PageShell.h"
#include "ui/web/Publisher.h"
#include "ui/web/Snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zvr;
using nlohmann::json;

namespace {

// Each test starts with a 393 by 307 main form at (1,1), set as the desktop's main form and shown,
// with a publisher reading that desktop.
class DesktopWindowTest : public ::testing::Test {
  protected:
    platform::EventLoop loop;
    Desktop desktop{loop};
    Publisher publisher{desktop};
    TForm main{desktop, "frmMain"};

    void SetUp() override {
        main.Width = 393;
        main.Height = 307;
        main.Left = 1;
        main.Top = 1;
        desktop.MainForm = &main;
        main.Show();
    }

    // Sends one page event through the publisher and returns the answer its callback received; the
    // answer stays null if no callback comes.
    json Apply(const json& event) {
        json answer;
        ApplyEvent(publisher, event, [&](const json& a) { answer = a; });
        return answer;
    }

    json Snapshot() { return BuildSnapshot(desktop); }
};

} // namespace

TEST_F(DesktopWindowTest, FirstScreenReportCentresTheMainWindowAtItsDefaultPlace) {
    EXPECT_EQ(Apply({{"kind", "screen"}, {"width", 1280}, {"height", 800}})["ok"], true);
    // The first report centres the form: (1280 - 393) / 2 = 443 and (800 - 307) / 2 = 246.
    EXPECT_EQ(main.Left, (1280 - 393) / 2);
    EXPECT_EQ(main.Top, (800 - 307) / 2);
    // Later reports only keep it inside.
    EXPECT_EQ(Apply({{"kind", "screen"}, {"width", 800}, {"height", 600}})["ok"], true);
    // On 800 by 600, 443 + 393 passes the right edge, so the left is pulled to 800 - 393 - 3 =
    // 404, keeping a 3-pixel margin. 246 + 307 = 553 still fits within 600, so the top stays.
    EXPECT_EQ(main.Left, 800 - 393 - 3);
    EXPECT_EQ(main.Top, (800 - 307) / 2); // still inside
    EXPECT_EQ(Snapshot()["screen"]["width"], 800);
}

TEST_F(DesktopWindowTest, AStoredPlaceIsKeptAndAWindowTooBigKeepsItsCaptionReachable) {
    struct Case {
        int left, top, width, height;
        int wantLeft, wantTop;
    };
    // Worked: 1200 becomes 1280 - 393 - 3 = 884 and 700 becomes 800 - 307 - 3 = 490. The left edge
    // keeps 3 pixels and the top 22 so the caption shows. On 300 by 200 those minimums win over
    // the right and bottom limits.
    const Case cases[] = {
        {200, 100, 1280, 800, 200, 100},  // inside: stays
        {1200, 700, 1280, 800, 884, 490}, // beyond the right and bottom edges: pulled in
        {-50, 30, 1280, 800, 3, 30},      // beyond the left edge: the frame shows
        {300, -9, 1280, 800, 300, 22},    // under the top edge: the caption bar shows
        {0, 0, 1280, 800, 443, 246},      // never placed: centred
        {200, 100, 300, 200, 3, 22},      // a screen smaller than the window: its corner shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " on " + std::to_string(c.width));
        // Each case gets its own loop and desktop, so no screen size carries over from the case
        // before.
        platform::EventLoop screenLoop;
        Desktop screen{screenLoop};
        TForm form{screen, "frmMain"};
        form.Width = 393;
        form.Height = 307;
        form.Left = c.left;
        form.Top = c.top;
        screen.MainForm = &form;
        form.Show();
        screen.SetScreenSize(c.width, c.height);
        EXPECT_EQ(form.Left, c.wantLeft);
        EXPECT_EQ(form.Top, c.wantTop);
    }
}

TEST_F(DesktopWindowTest, MoveEventsPlaceTheFormInsideTheScreen) {
    desktop.SetScreenSize(1024, 768);
    EXPECT_EQ(Apply({{"kind", "move"}, {"target", "frmMain"}, {"left", 40}, {"top", 50}})["ok"], true);
    EXPECT_EQ(main.Left, 40);
    EXPECT_EQ(main.Top, 50);
    EXPECT_EQ(Apply({{"kind", "move"}, {"target", "frmMain"}, {"left", 5000}, {"top", -5}})["ok"], true);
    // 5000 is pulled to 1024 - 393 - 3 = 628, and -5 is raised to 22.
    EXPECT_EQ(main.Left, 1024 - 393 - 3);
    EXPECT_EQ(main.Top, 22);
    // An unknown form name or a zero width is refused with ok false.
    EXPECT_EQ(Apply({{"kind", "move"}, {"target", "frmNone"}, {"left", 1}, {"top", 1}})["ok"], false);
    EXPECT_EQ(Apply({{"kind", "screen"}, {"width", 0}, {"height", 600}})["ok"], false);
}

TEST_F(DesktopWindowTest, ScreenCentredDialogsOpenOverTheMainWindowOnceThePageIsTheScreen) {
    TForm dialog{desktop, "frmRecWait"};
    dialog.Width = 264;
    dialog.Height = 79;
    dialog.Position = poScreenCenter;
    dialog.Show();
    // Before any screen report the dialog centres on a screen 1024 wide: (1024 - 264) / 2 = 380.
    EXPECT_EQ(dialog.Left, (1024 - 264) / 2); // no page yet: the screen's centre
    dialog.Hide();

    desktop.SetScreenSize(1280, 800);
    desktop.MoveForm(main, 100, 80);
    dialog.Show();
    // Once the page has reported its screen, a poScreenCenter dialog centres on the main form: 100
    // + 64 = 164 and 80 + 114 = 194.
    EXPECT_EQ(dialog.Left, 100 + (393 - 264) / 2);
    EXPECT_EQ(dialog.Top, 80 + (307 - 79) / 2);
}

TEST_F(DesktopWindowTest, AddressesGoToTheConnectedPageElseToTheHostShell) {
    test::FakeShell host;
    PageShell shell(desktop, host);
    std::vector<std::string> failed;
    shell.OnOpenFailed = [&](const std::string& address) { failed.push_back(address); };

    // With no page connected, the address goes to the host shell and nothing is queued in the
    // snapshot.
    EXPECT_TRUE(shell.Open("http://league.test/"));
    EXPECT_EQ(host.opened, std::vector<std::string>{"http://league.test/"});
    EXPECT_TRUE(Snapshot()["opens"].empty());

    // Opening during a page wait counts as a connected page, so the address is queued in the
    // snapshot's opens and the host does not see it.
    desktop.PageWaitBegins();
    EXPECT_TRUE(shell.Open("http://league.test/records"));
    desktop.PageWaitEnds();
    EXPECT_TRUE(desktop.PageConnected()); // between two polls
    EXPECT_EQ(host.opened.size(), 1u);
    const json opens = Snapshot()["opens"];
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0]["url"], "http://league.test/records");

    platform::EventLoop aloneLoop;
    Desktop alone{aloneLoop};
    PageShell lonely(alone, host);
    lonely.OnOpenFailed = [&](const std::string& address) { failed.push_back(address); };
    // When the host refuses, Open returns false and OnOpenFailed gets the address; Launch still
    // reaches the host.
    host.opens = false;
    EXPECT_FALSE(lonely.Open("http://league.test/x"));
    EXPECT_EQ(failed, std::vector<std::string>{"http://league.test/x"});
    EXPECT_TRUE(lonely.Launch("C:\\Games\\MCM2\\mcm2-zvr.exe", true));
    EXPECT_EQ(host.launched.size(), 1u);
}

TEST_F(DesktopWindowTest, NotificationsTitleStateAndTheClosedWindowReachTheSnapshot) {
    for (int i = 0; i < 20; ++i) {
        desktop.Notify("Race posted", "posted " + std::to_string(i));
    }
    desktop.TitleState = [] { return std::string("\xE2\x97\x8F Recording"); };
    json snapshot = Snapshot();
    const json& notes = snapshot["notifications"];
    // Of twenty notifications only the 16 newest remain, their ids rising from oldest to newest.
    ASSERT_EQ(notes.size(), 16u); // the newest few
    EXPECT_EQ(notes.back()["body"], "posted 19");
    EXPECT_LT(notes.front()["id"].get<int>(), notes.back()["id"].get<int>());
    // The UTF-8 bytes set above compare equal to this escape because nlohmann::json stores strings
    // as UTF-8.
    EXPECT_EQ(snapshot["titleState"], "\u25CF Recording");
    EXPECT_EQ(snapshot["closed"], false);

    // Closing the main form sets Closed on the desktop, and the publisher's current state carries
    // closed as true.
    main.Close();
    EXPECT_TRUE(desktop.Closed);
    EXPECT_NE(publisher.CurrentState().Json.find("\"closed\":true"), std::string::npos);
}

TEST_F(DesktopWindowTest, StatusFieldPublishesItsHistoryNewestFirstWithFailuresMarked) {
    std::vector<std::string> lines;
    for (int i = 0; i < 250; ++i) {
        lines.push_back("line " + std::to_string(i));
    }
    TEdit* edStatus = main.Add<TEdit>("edStatus", &main);
    TUpDown* udStatus = main.Add<TUpDown>("udStatus", &main);
    edStatus->TabStop = false;
    edStatus->HistoryLines = &lines;
    edStatus->IsErrorLine = [](std::size_t index) { return index == 248; };
    udStatus->Associate = edStatus;
    const json controls = Snapshot()["forms"][0]["controls"];
    const json& field = controls[0];
    EXPECT_EQ(field["tabStop"], false);
    EXPECT_EQ(field["history"]["count"], 250);
    ASSERT_EQ(field["history"]["lines"].size(), 200u);
    EXPECT_EQ(field["history"]["lines"][0]["text"], "line 249");
    EXPECT_EQ(field["history"]["lines"][1]["error"], true);
    EXPECT_EQ(field["history"]["lines"][1]["index"], 248);
    EXPECT_EQ(field["history"]["lines"][2]["error"], false);
    // The up-down names its associated edit, and its tabStop stays true, unlike the edit's, which
    // was set false.
    EXPECT_EQ(controls[1]["associate"], "edStatus");
    EXPECT_EQ(controls[1]["tabStop"], true);
}
