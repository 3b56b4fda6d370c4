#include "MainFormFixture.h"

#include "app/Messages.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace zvr::test {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

const Keys kDefaults = {
    {"Profile", ""},       {"Password", ""},  {"Tourney", ""},     {"MemberCheck", "1"},
    {"TourneyCheck", "0"}, {"WinTop", "1"},   {"WinLeft", "1"},    {"AutoRecord", "0"},
    {"ShowPostDlg", "0"},  {"StartTab", "1"}, {"RecDelCnt", "25"}, {"AutoRecDel", "0"},
};

TEST_F(MainFormTest, NoSettingsFileGetsEveryKeyAtItsDefaultInOrder) {
    TfrmMain& frm = Start();
    EXPECT_EQ(ReadSettings(), kDefaults);
    EXPECT_EQ(frm.Top, 1);
    EXPECT_EQ(frm.Left, 1);
    EXPECT_EQ(frm.GetCurrentPanel(), 1);
    EXPECT_EQ(frm.edAutoRemRecCnt->Text, "25");
    EXPECT_EQ(frm.cbProfiles->ItemIndex(), -1);
    EXPECT_TRUE(frm.rbMemRace->Checked());
    EXPECT_FALSE(frm.rbTourRace->Checked());
}

TEST_F(MainFormTest, StoredValuesReachTheControls) {
    WriteSettings({{"profile", "BOB"},
                   {"Password", "c2VjcmV0"},
                   {"Tourney", "T42"},
                   {"MemberCheck", "1"},
                   {"TourneyCheck", "7"},
                   {"WinTop", "200"},
                   {"WinLeft", "300"},
                   {"AutoRecord", "1"},
                   {"ShowPostDlg", "0x1"},
                   {"StartTab", "4"},
                   {"RecDelCnt", "40"},
                   {"AutoRecDel", "1"}});
    TfrmMain& frm = Start();
    EXPECT_EQ(frm.cbProfiles->Text(), "Bob");
    EXPECT_EQ(frm.edMemPass->Text, "secret");
    EXPECT_EQ(frm.edTourCode->Text, "T42");
    // Both options stored as checked: they are one radio group, the later one wins.
    EXPECT_FALSE(frm.rbMemRace->Checked());
    EXPECT_TRUE(frm.rbTourRace->Checked());
    EXPECT_EQ(frm.Top, 200);
    EXPECT_EQ(frm.Left, 300);
    EXPECT_TRUE(frm.cbStartRecorder->Checked());
    EXPECT_TRUE(frm.cbShowPostDlg->Checked());
    EXPECT_EQ(frm.GetCurrentPanel(), 4);
    EXPECT_TRUE(frm.sbRecords->Down());
    EXPECT_EQ(frm.edAutoRemRecCnt->Text, "40");
    EXPECT_TRUE(frm.cbAutoRemRecords->Checked());
    // Present keys are not rewritten, whatever their spelling.
    EXPECT_EQ(ReadSettings().front(), (std::pair<std::string, std::string>{"profile", "BOB"}));
}

// A settings file that is no text says so on the status line, gives the defaults and stays as it is, also
// after closing with changed settings; text in the ANSI code page with an end-of-file mark is still text.
TEST_F(MainFormTest, SettingsFileThatIsNoTextIsReportedAndLeftAlone) {
    std::string utf16;
    for (char c : std::string("[OPTIONS]\r\nProfile=Bob\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        std::string name;
        std::string bytes;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02", 18), true},
        {"UTF-16", "\xff\xfe" + utf16, true},
        {"zero byte inside a value", std::string("[OPTIONS]\r\nProfile=B\0b\r\n", 25), true},
        {"ANSI text", "[OPTIONS]\r\nProfile=Bob\r\nTourney=Caf\xe9\r\n\x1a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(appDir / "ZVRMCM2R.INI", c.bytes);
        TfrmMain& frm = Start();
        const auto& history = frm.StatusHistory;
        const bool damagedShown = std::find(history.begin(), history.end(),
                                            Line(texts::shell::kSettingsDamaged.Reveal())) != history.end();
        const bool loadedShown = std::find(history.begin(), history.end(),
                                           Line(texts::shell::kSettingsLoaded.Reveal())) != history.end();
        EXPECT_EQ(damagedShown, c.damaged);
        EXPECT_EQ(loadedShown, !c.damaged);
        EXPECT_EQ(frm.cbProfiles->Text(), c.damaged ? "" : "Bob");
        frm.edTourCode->Text = "CUP";
        Stop();
        if (c.damaged) {
            EXPECT_EQ(ReadText(appDir / "ZVRMCM2R.INI"), c.bytes);
        } else {
            EXPECT_THAT(ReadSettings(),
                        ::testing::Contains(std::pair<std::string, std::string>{"Tourney", "CUP"}));
        }
    }
    EXPECT_EQ(texts::shell::kSettingsDamaged.Reveal(), "ZVRMCM2R.INI is damaged, defaults used");
}

TEST_F(MainFormTest, ProfileWithoutItsFolderSelectsNothing) {
    WriteSettings({{"Profile", "Carol"}});
    EXPECT_EQ(Start().cbProfiles->ItemIndex(), -1);
}

TEST_F(MainFormTest, WindowPositionOutsideTheScreenComesBackToOne) {
    struct Case {
        const char* top;
        const char* left;
        int expectTop;
        int expectLeft;
    };
    const Case cases[] = {
        {"0", "5000", 1, 1},    {"-5", "1024", 1, 1024}, {"768", "1025", 768, 1},
        {"0x10", "abc", 16, 1}, {"", "12x", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.top) + ", " + c.left);
        WriteSettings({{"WinTop", c.top}, {"WinLeft", c.left}});
        TfrmMain& frm = Start();
        EXPECT_EQ(frm.Top, c.expectTop);
        EXPECT_EQ(frm.Left, c.expectLeft);
        Stop();
    }
}

TEST_F(MainFormTest, StartTabOutsideThePanelsShowsSetup) {
    for (const char* tab : {"7", "-1", "0", "two"}) {
        SCOPED_TRACE(tab);
        WriteSettings({{"StartTab", tab}});
        TfrmMain& frm = Start();
        EXPECT_EQ(frm.GetCurrentPanel(), 1);
        EXPECT_TRUE(frm.pnlSetup->Visible);
        EXPECT_EQ(frm.StatusHistory.back(), Line(texts::shell::kLoadingHelp.Reveal()));
        Stop();
    }
}

TEST_F(MainFormTest, ClosingOnTracksReopensOnTracks) {
    TfrmMain& frm = Start();
    frm.sbTrackMgr->UserClick();
    EXPECT_EQ(frm.GetCurrentPanel(), 5);
    frm.Top = 40;
    frm.Left = 50;
    Stop();
    const Keys saved = ReadSettings();
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"StartTab", "5"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"WinTop", "40"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"WinLeft", "50"}));

    TfrmMain& again = Start();
    EXPECT_EQ(again.GetCurrentPanel(), 5);
    EXPECT_TRUE(again.sbTrackMgr->Down());
    EXPECT_FALSE(again.sbSetup->Down());
    EXPECT_EQ(again.Top, 40);
}

TEST_F(MainFormTest, EverySettingSurvivesARestart) {
    TfrmMain& frm = Start();
    frm.cbProfiles->SetItemIndex(1);
    frm.edMemPass->Text = "pa ss";
    frm.edTourCode->Text = "CUP";
    frm.cbStartRecorder->SetChecked(true);
    frm.cbShowPostDlg->SetChecked(true);
    frm.edAutoRemRecCnt->Text = "7";
    frm.cbAutoRemRecords->SetChecked(true);
    Stop();
    EXPECT_EQ(ReadSettings(), (Keys{{"Profile", "Bob"},
                                    {"Password", "cGEgc3M="},
                                    {"Tourney", "CUP"},
                                    {"MemberCheck", "1"},
                                    {"TourneyCheck", "0"},
                                    {"WinTop", "1"},
                                    {"WinLeft", "1"},
                                    {"AutoRecord", "1"},
                                    {"ShowPostDlg", "1"},
                                    {"StartTab", "1"},
                                    {"RecDelCnt", "7"},
                                    {"AutoRecDel", "1"}}));
    TfrmMain& again = Start();
    EXPECT_EQ(again.cbProfiles->Text(), "Bob");
    EXPECT_EQ(again.edMemPass->Text, "pa ss");
    EXPECT_EQ(again.edAutoRemRecCnt->Text, "7");
}

TEST_F(MainFormTest, EmptyPasswordIsStoredEmpty) {
    WriteSettings({{"Password", "c2VjcmV0"}});
    TfrmMain& frm = Start();
    frm.edMemPass->Text.clear();
    Stop();
    EXPECT_THAT(ReadSettings(), ::testing::Contains(std::pair<std::string, std::string>{"Password", ""}));
}

// A record count that is no number ends the save there: the later key keeps its old value and the
// failure reaches the log before the closing line.
TEST_F(MainFormTest, SaveEndsAtARecordCountThatIsNoNumber) {
    TfrmMain& frm = Start();
    frm.cbAutoRemRecords->SetChecked(true);
    frm.edAutoRemRecCnt->Text = "lots";
    frm.cbShowPostDlg->SetChecked(true);
    Stop();
    const Keys saved = ReadSettings();
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"ShowPostDlg", "1"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"RecDelCnt", "25"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"AutoRecDel", "0"}));
    const std::string log = ReadLog();
    EXPECT_NE(log.find(Line(texts::shell::kErrorPrefix.Reveal() + "'lots' is not a valid integer value.\r\n" +
                            Line(texts::shell::kClosing.Reveal()) + "\r\n")),
              std::string::npos)
        << log;
}

} // namespace
} // namespace zvr::test
