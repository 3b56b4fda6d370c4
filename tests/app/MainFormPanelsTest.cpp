/*
 * Drives the main form through its fixture to check which of its six panels is visible, which
 * toolbar button stays down, how the toolbar, the hidden test panel and the homepage label respond
 * to simulated clicks and shortcuts, and that the window, panels and controls carry their designed
 * layout. Each test gets a fresh form from Start(). Panels are addressed by number: 1 is setup, 2
 * recorder, 3 about, 4 records and 5 tracks. Two further tests build the splash form and the
 * records wait dialog on their own, against the same desktop and shell doubles.
 */
#include "MainFormFixture.h"

#include "app/SplashForm.h"
#include "tracks/RecWaitForm.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

using ::testing::ElementsAre;

// Returns the names of the visible panels in a fixed order, so an expectation of a single name
// also proves that every other panel is hidden.
std::vector<std::string> VisiblePanels(const TfrmMain& frm) {
    std::vector<std::string> names;
    for (const TPanel* panel :
         {frm.pnlSetup, frm.pnlRecorder, frm.pnlAbout, frm.pnlRecords, frm.pnlTrackMgr, frm.pnlTest}) {
        if (panel->Visible) {
            names.push_back(panel->Name);
        }
    }
    return names;
}

class MainFormPanelsTest : public MainFormTest {};

TEST_F(MainFormPanelsTest, ShowPanelShowsOneAndPressesItsButton) {
    TfrmMain& frm = Start();
    struct Case {
        int panel;
        const char* shown;
        TSpeedButton* TfrmMain::*pressed;
    };
    // Cases run in order on one form, so each depends on the state the one before leaves behind.
    // Value 0 shows setup but leaves Tracks, pressed by the case for 5, still down, while 1 and
    // the out-of-range 6 both show setup and press Setup. Reordering the rows changes what 0 must
    // expect.
    const Case cases[] = {
        {2, "pnlRecorder", &TfrmMain::sbRecorder}, {3, "pnlAbout", &TfrmMain::sbAbout},
        {4, "pnlRecords", &TfrmMain::sbRecords},   {5, "pnlTrackMgr", &TfrmMain::sbTrackMgr},
        {0, "pnlSetup", &TfrmMain::sbTrackMgr},    {1, "pnlSetup", &TfrmMain::sbSetup},
        {6, "pnlSetup", &TfrmMain::sbSetup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        frm.ShowPanel(static_cast<Panel>(c.panel));
        EXPECT_THAT(VisiblePanels(frm), ElementsAre(c.shown));
        // Every toolbar child is taken as a speed button, and exactly the expected one must be
        // down, the Exit button included.
        for (TControl* control : frm.tbMain->Children()) {
            auto* button = static_cast<TSpeedButton*>(control);
            EXPECT_EQ(button->Down(), button == frm.*c.pressed) << button->Name;
        }
    }
}

TEST_F(MainFormPanelsTest, ToolbarSwitchesPanelsAndExitCloses) {
    TfrmMain& frm = Start();
    // Exit is expected to hide the form and to request the loop to quit while the form is the
    // desktop's main form. The pointer is reset before the test ends.
    desktop.MainForm = &frm;
    frm.Show();
    const std::pair<TSpeedButton*, int> clicks[] = {
        {frm.sbRecorder, 2}, {frm.sbRecords, 4}, {frm.sbTrackMgr, 5}, {frm.sbAbout, 3}, {frm.sbSetup, 1}};
    // Each click must make its own panel current. Setup comes last, so the clicks also cover
    // leaving tracks for setup.
    for (auto [button, panel] : clicks) {
        button->UserClick();
        EXPECT_EQ(frm.GetCurrentPanel(), panel) << button->Name;
    }
    frm.sbExit->UserClick();
    EXPECT_FALSE(frm.Visible);
    EXPECT_TRUE(loop.QuitRequested());
    desktop.MainForm = nullptr;
}

TEST_F(MainFormPanelsTest, CurrentPanelPrefersTracksThenSetupAndIsMinusOneWithoutAny) {
    TfrmMain& frm = Start();
    // GetCurrentPanel answers from visibility alone, checking tracks, then setup, then records.
    // With records and tracks shown it returns 5. Hiding tracks leaves the setup panel shown since
    // start-up, so 1. Hiding setup leaves records, so 4. With nothing shown it returns -1.
    frm.pnlRecords->Visible = true;
    frm.pnlTrackMgr->Visible = true;
    EXPECT_EQ(frm.GetCurrentPanel(), 5);
    frm.pnlTrackMgr->Visible = false;
    EXPECT_EQ(frm.GetCurrentPanel(), 1);
    frm.pnlSetup->Visible = false;
    EXPECT_EQ(frm.GetCurrentPanel(), 4);
    frm.pnlRecords->Visible = false;
    EXPECT_EQ(frm.GetCurrentPanel(), -1);
}

TEST_F(MainFormPanelsTest, HomepageLinkOpensTheSiteInTheBrowser) {
    TfrmMain& frm = Start();
    // The homepage label opens the fixture's league address through the shell double, once for the
    // one click, and shows the hand cursor.
    frm.Label3->UserClick();
    EXPECT_THAT(shell.opened, ElementsAre("http://league.test/"));
    EXPECT_EQ(frm.Label3->Cursor, crHandPoint);
}

TEST_F(MainFormPanelsTest, HiddenShortcutShowsTheTestPanelBehindTracks) {
    TfrmMain& frm = Start();
    // F10 with the same modifiers is not the shortcut and is reported unhandled.
    EXPECT_FALSE(frm.HandleShortCut("Ctrl+Shift+F10"));
    EXPECT_FALSE(frm.pnlTest->Visible);
    EXPECT_TRUE(frm.HandleShortCut("Ctrl+Shift+F11"));
    EXPECT_TRUE(frm.pnlTest->Visible);
    // The test panel is shown without being raised: the track manager panel stays last among the
    // form's children.
    EXPECT_EQ(frm.Children().back(), frm.pnlTrackMgr);
    // F12 is handled too, yet it does not hide the test panel, and switching panels afterwards
    // leaves that panel visible.
    EXPECT_TRUE(frm.HandleShortCut("Ctrl+Shift+F12"));
    frm.ShowPanel(Panel::Recorder);
    EXPECT_TRUE(frm.pnlTest->Visible);
}

TEST_F(MainFormPanelsTest, TestPanelEncodesAndDecodesBase64) {
    TfrmMain& frm = Start();
    // A non-empty Edit1 is encoded into Edit2. An empty Edit1 receives the decoded Edit2. With
    // both empty the click changes nothing.
    frm.Edit1->Text = "hello";
    frm.btnUUStuff->UserClick();
    EXPECT_EQ(frm.Edit2->Text, "aGVsbG8=");
    frm.Edit1->Text.clear();
    frm.btnUUStuff->UserClick();
    EXPECT_EQ(frm.Edit1->Text, "hello");
    // Encoding wins whenever Edit1 has text, even though Edit2 still holds the earlier result,
    // which is overwritten.
    frm.Edit1->Text = "other";
    frm.btnUUStuff->UserClick();
    EXPECT_EQ(frm.Edit1->Text, "other");
    EXPECT_EQ(frm.Edit2->Text, "b3RoZXI=");
    frm.Edit1->Text.clear();
    frm.Edit2->Text.clear();
    frm.btnUUStuff->UserClick();
    EXPECT_EQ(frm.Edit1->Text, "");
    EXPECT_EQ(frm.Edit2->Text, "");
}

TEST_F(MainFormPanelsTest, WindowLayoutFollowsTheDesign) {
    TfrmMain& frm = Start();
    EXPECT_EQ(frm.Caption, "ZVR ZOZEZI MCM 2 Recorder");
    EXPECT_EQ(frm.BorderStyle, bsSingle);
    EXPECT_EQ(frm.ClientRect(), (TRect{0, 0, 393, 307}));
    EXPECT_EQ(frm.Color, clBlack);
    EXPECT_EQ(frm.Font, (TFont{"Arial", 8, clWhite, 0}));
    EXPECT_EQ(frm.tbMain->Height, 25);

    // All six toolbar buttons are 57 wide and appear in this caption order. Exit is checked for
    // GroupIndex 0, outside any button group.
    std::vector<std::string> captions;
    for (TControl* control : frm.tbMain->Children()) {
        EXPECT_EQ(control->Width, 57) << control->Name;
        captions.push_back(control->Caption);
    }
    EXPECT_THAT(captions, ElementsAre("&Setup", "&Recorder", "Re&cords", "Tr&acks", "&Help", "E&XIT!"));
    EXPECT_EQ(frm.sbExit->GroupIndex, 0);

    // Every panel, the test panel included, occupies the same rectangle, so switching panels is
    // only a matter of visibility.
    for (TPanel* panel :
         {frm.pnlSetup, frm.pnlRecorder, frm.pnlAbout, frm.pnlRecords, frm.pnlTrackMgr, frm.pnlTest}) {
        EXPECT_EQ(panel->BoundsRect(), (TRect{8, 32, 385, 281})) << panel->Name;
        EXPECT_EQ(panel->Color, clBlack);
        EXPECT_EQ(panel->BevelOuter, bvNone);
    }
    for (TWebBrowser* browser : {frm.wbMain, frm.wbHelp}) {
        EXPECT_EQ(browser->BoundsRect(), (TRect{0, 48, 377, 249})) << browser->Name;
    }
    EXPECT_EQ(frm.pnlStatus->Height, 19);
    // The status panel's bottom equals the client height of 307, so it sits on the form's lower
    // edge.
    EXPECT_EQ(frm.pnlStatus->BoundsRect().Bottom, 307);
    EXPECT_EQ(frm.edMemPass->PasswordChar, '#');
    EXPECT_EQ(frm.edMemPass->Color, clMaroon);
    EXPECT_FALSE(frm.btnStopRec->Enabled);
    EXPECT_FALSE(frm.rbMemRace->Visible);
    EXPECT_FALSE(frm.rbTourRace->Visible);
    EXPECT_EQ(frm.pnlRecords->Caption, "NO POSTED RECORDS FOUND");
    EXPECT_EQ(frm.lblRecCnt->Caption, "0 of 0");
    EXPECT_TRUE(frm.lbTrackList->MultiSelect());
    EXPECT_EQ(frm.lbTrackList->ItemHeight, 14);
    EXPECT_THAT(frm.cbTMType->Items.All(), ElementsAre("Nationals", "Supercross"));
    EXPECT_EQ(frm.cbTMType->ItemIndex(), -1);
    EXPECT_TRUE(frm.cbInstCnt->Checked() && frm.cbBackCnt->Checked() && frm.cbDelCnt->Checked());
    EXPECT_EQ(frm.lblBackCnt->Font.Style, fsItalic);
    EXPECT_EQ(frm.lblDelCnt->Font.Style, fsUnderline);
    EXPECT_EQ(frm.cbBackCnt->Hint, "When checked will display  backed up tracks");
    EXPECT_FALSE(frm.t1->Visible);
    EXPECT_EQ(frm.u1->Parent(), frm.t1);
}

// The page finds every control by its name.
TEST_F(MainFormPanelsTest, NamedControlsCanBeFound) {
    TfrmMain& frm = Start();
    // FindComponent must resolve each name, including the timers and the popup menu, which are not
    // visual controls.
    for (const char* name : {"sbSetup",         "cbProfiles",       "edMemPass",       "rbMemRace",
                             "cbStartRecorder", "btnStartRec",      "lblOnlineStatus", "edTourCode",
                             "wbMain",          "Label3",           "lblVersion",      "wbHelp",
                             "btnRecOldest",    "pnlRecordBrowser", "wbRecords",       "cbAutoRemRecords",
                             "edAutoRemRecCnt", "btnReload",        "btnDelete",       "cbTMType",
                             "Button2",         "lbTrackList",      "Button4",         "cblOnlineMem",
                             "Button3",         "pumTrackMgr",      "pnlTest",         "Edit1",
                             "Edit2",           "btnUUStuff",       "edStatus",        "udStatus",
                             "tmRecorder",      "tmOnline"}) {
        EXPECT_NE(frm.FindComponent(name), nullptr) << name;
    }
}

TEST_F(MainFormPanelsTest, SplashShowsCentredAndGoesAfterItsTimer) {
    TfrmSplash splash(desktop, shell, "http://league.test/");
    bool released = false;
    splash.OnRelease = [&] { released = true; };
    splash.lblVersion->Caption = splash.GetVersionString();
    splash.Show();
    // The double's screen is 1024 by 768 and the splash is 286 by 50, so centring gives Left 369
    // and Top 359.
    EXPECT_EQ(splash.Left, (1024 - 286) / 2);
    EXPECT_EQ(splash.Top, (768 - 50) / 2);
    EXPECT_EQ(splash.BorderStyle, bsNone);
    EXPECT_EQ(splash.lblVersion->Caption, "2.0.0.8");
    EXPECT_TRUE(splash.timerSplash->Running());
    EXPECT_EQ(splash.timerSplash->Interval(), 3000u);

    splash.Label2->UserClick();
    EXPECT_THAT(shell.opened, ElementsAre("http://league.test/"));

    // The timer is fired by calling its handler directly. One tick releases the splash, hides it
    // and stops the timer.
    splash.timerSplash->OnTimer(splash.timerSplash);
    EXPECT_TRUE(released);
    EXPECT_FALSE(splash.Visible);
    EXPECT_FALSE(splash.timerSplash->Enabled());
}

TEST_F(MainFormPanelsTest, ProgressDialogCancelOnlyHidesIt) {
    TfrmRecWait wait(desktop);
    EXPECT_EQ(wait.lblMainTitle->Caption, "Waiting on records ...");
    EXPECT_EQ(wait.lblTryCnt->Caption, "");
    EXPECT_EQ(wait.BorderStyle, bsToolWindow);
    EXPECT_EQ(wait.ClientRect(), (TRect{0, 0, 264, 79}));
    wait.Show();
    // Centred on the 1024-wide screen: (1024 - 264) / 2 = 380.
    EXPECT_EQ(wait.Left, (1024 - 264) / 2);
    // Cancel only hides the dialog. Its labels can still be set afterwards.
    wait.Button1->UserClick();
    EXPECT_FALSE(wait.Visible);
    wait.lblTryCnt->Caption = "still writable";
    EXPECT_EQ(wait.lblTryCnt->Caption, "still writable");
}

} // namespace
} // namespace zvr::test
