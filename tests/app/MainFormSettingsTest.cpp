/*
 * Checks how the main form loads its settings file at start-up and writes it back on Stop(), with
 * the fixture's ReadSettings and WriteSettings used to inspect and seed the file's keys. kDefaults
 * lists every key with its default in the order a fresh file is written. The tests cover stored
 * values reaching the controls, clamping of the window position and start tab, files that cannot
 * be read or are far too large being set aside, round trips through a restart, and a save that
 * stops part way at a bad record count.
 */
#include "MainFormFixture.h"

#include "app/Messages.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zvr::test {
namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Twelve keys in written order. Password holds the field's text base64-encoded, and the two check
// keys hold 1 or 0.
const Keys kDefaults = {
    {"Profile", ""},       {"Password", ""},  {"Tourney", ""},     {"MemberCheck", "1"},
    {"TourneyCheck", "0"}, {"WinTop", "1"},   {"WinLeft", "1"},    {"AutoRecord", "0"},
    {"ShowPostDlg", "0"},  {"StartTab", "1"}, {"RecDelCnt", "25"}, {"AutoRecDel", "0"},
};

class MainFormSettingsTest : public MainFormTest {};

TEST_F(MainFormSettingsTest, NoSettingsFileGetsEveryKeyAtItsDefaultInOrder) {
    TfrmMain& frm = Start();
    // Without a file, start-up writes one holding every key at its default, and the form follows
    // those defaults: position 1,1, the setup panel, a count of 25, no profile selected and the
    // member race chosen.
    EXPECT_EQ(ReadSettings(), kDefaults);
    EXPECT_EQ(frm.Top, 1);
    EXPECT_EQ(frm.Left, 1);
    EXPECT_EQ(frm.GetCurrentPanel(), 1);
    EXPECT_EQ(frm.edAutoRemRecCnt->Text, "25");
    EXPECT_EQ(frm.cbProfiles->ItemIndex(), -1);
    EXPECT_TRUE(frm.rbMemRace->Checked());
    EXPECT_FALSE(frm.rbTourRace->Checked());
}

TEST_F(MainFormSettingsTest, StoredValuesReachTheControls) {
    // Stored values are read leniently. The lower-case key profile still matches, BOB selects the
    // listed profile Bob, any non-zero TourneyCheck such as 7 counts as checked, and ShowPostDlg
    // 0x1 is read as hexadecimal. The password is stored base64-encoded and shown decoded.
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

// True if the line was shown at any point since start-up, not only as the latest line.
bool Shown(const TfrmMain& frm, const std::string& line) {
    return std::find(frm.StatusHistory.begin(), frm.StatusHistory.end(), line) != frm.StatusHistory.end();
}

// A settings file that cannot be read goes aside under a name of its own (an earlier damaged file is never
// overwritten), the status line says so and where, the defaults serve, and the settings are saved at
// closing as usual. UTF-16 text and ANSI text with an end-of-file mark are settings, read and written.
TEST_F(MainFormSettingsTest, SettingsFileThatCannotBeReadIsKeptAsideAndSettingsAreSavedAgain) {
    // Builds UTF-16 text by hand: the two-byte mark, then each ASCII character followed by a zero
    // byte.
    std::string utf16 = "\xff\xfe";
    for (char c : std::string("[OPTIONS]\r\nProfile=Bob\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        std::string name;
        std::string bytes;
        std::string keptAs; // the name it goes aside as; empty when it is read
    };
    // Cases share appDir and run in order, so each file set aside takes the next free name: first
    // .damaged, then .damaged.1 and .damaged.2. A zero byte inside a value and a UTF-16 file of
    // odd length are refused like binary data. Whole UTF-16 text and ANSI text ending in the
    // end-of-file byte are read. Explicit lengths keep the embedded zero bytes.
    const std::vector<Case> cases = {
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\x01\x02", 18), "ZVRMCM2R.INI.damaged"},
        {"zero byte inside a value", std::string("[OPTIONS]\r\nProfile=B\0b\r\n", 25),
         "ZVRMCM2R.INI.damaged.1"},
        {"UTF-16 with an odd byte", utf16 + "x", "ZVRMCM2R.INI.damaged.2"},
        {"UTF-16", utf16, ""},
        {"ANSI text", "[OPTIONS]\r\nProfile=Bob\r\nTourney=Caf\xe9\r\n\x1a", ""},
    };
    std::vector<std::pair<std::string, std::string>> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(appDir / "ZVRMCM2R.INI", c.bytes);
        TfrmMain& frm = Start();
        // The status line names the place as the program names its own folder.
        const std::string keptAs =
            c.keptAs.empty() ? std::string()
                             : frm.SettingsFile() + c.keptAs.substr(std::string("ZVRMCM2R.INI").size());
        EXPECT_EQ(Shown(frm, Line(texts::shell::kSettingsSetAside.Reveal() + keptAs)), !c.keptAs.empty());
        EXPECT_EQ(Shown(frm, Line(texts::shell::kSettingsLoaded.Reveal())), c.keptAs.empty());
        // Neither outcome shows the separate damaged-settings message.
        EXPECT_FALSE(Shown(frm, Line(texts::shell::kSettingsDamaged.Reveal())));
        EXPECT_EQ(frm.cbProfiles->Text(), c.keptAs.empty() ? "Bob" : "");
        frm.edTourCode->Text = "CUP";
        Stop();
        // After a start that set the file aside, the new file holds the defaults, so Profile is
        // empty, plus the tourney code typed before closing.
        if (!c.keptAs.empty()) {
            kept.emplace_back(c.keptAs, c.bytes);
            EXPECT_THAT(ReadSettings(),
                        ::testing::Contains(std::pair<std::string, std::string>{"Tourney", "CUP"}));
            EXPECT_THAT(ReadSettings(),
                        ::testing::Contains(std::pair<std::string, std::string>{"Profile", ""}));
        } else if (c.name == "UTF-16") {
            // The save keeps the UTF-16 form. Taking every second byte after the two-byte mark
            // recovers the ASCII text.
            const std::string saved = ReadText(appDir / "ZVRMCM2R.INI");
            ASSERT_EQ(saved.substr(0, 2), "\xff\xfe");
            std::string ascii;
            for (std::size_t at = 2; at + 1 < saved.size(); at += 2) {
                ascii += saved[at];
            }
            EXPECT_NE(ascii.find("Tourney=CUP\r\n"), std::string::npos) << ascii;
            EXPECT_NE(ascii.find("Profile=Bob\r\n"), std::string::npos) << ascii;
        } else {
            EXPECT_THAT(ReadSettings(),
                        ::testing::Contains(std::pair<std::string, std::string>{"Tourney", "CUP"}));
        }
        // Every damaged file met so far is still there, as it was.
        for (const auto& [name, bytes] : kept) {
            EXPECT_EQ(ReadText(appDir / name), bytes) << name;
        }
    }
    // Only three cases go aside, so no fourth name is ever used.
    EXPECT_FALSE(std::filesystem::exists(appDir / "ZVRMCM2R.INI.damaged.3"));
}

// A settings file far larger than settings ever are is not read at all (its size says enough): it goes
// aside whole and the start goes on from the defaults.
TEST_F(MainFormSettingsTest, SettingsFileOfFiftyMegabytesIsKeptAsideUnread) {
    // 50 << 20 is 52,428,800 bytes. Each comment line is 2 + 1021 + 2 = 1025 bytes and is written
    // only while it fits, so the file stays at or under that size.
    const std::uint64_t size = 50u << 20;
    {
        std::ofstream out(appDir / "ZVRMCM2R.INI", std::ios::binary);
        out << "[OPTIONS]\r\nProfile=Bob\r\n";
        const std::string comment = "; " + std::string(1021, '-') + "\r\n";
        while (static_cast<std::uint64_t>(out.tellp()) + comment.size() <= size) {
            out << comment;
        }
    }
    const std::uint64_t written = std::filesystem::file_size(appDir / "ZVRMCM2R.INI");
    TfrmMain& frm = Start();
    EXPECT_TRUE(Shown(frm, Line(texts::shell::kSettingsSetAside.Reveal() + frm.SettingsFile() + ".damaged")));
    EXPECT_EQ(frm.cbProfiles->ItemIndex(), -1);
    // The file goes aside whole: the set-aside copy has exactly the size written, and the fresh
    // settings hold the defaults even though the big file began with Profile=Bob.
    EXPECT_EQ(std::filesystem::file_size(appDir / "ZVRMCM2R.INI.damaged"), written);
    EXPECT_EQ(ReadSettings(), kDefaults);
    Stop();
    // Closing still saves, writing StartTab 1 for the setup panel.
    EXPECT_THAT(ReadSettings(), ::testing::Contains(std::pair<std::string, std::string>{"StartTab", "1"}));
}

TEST_F(MainFormSettingsTest, ProfileWithoutItsFolderSelectsNothing) {
    // Carol is not among the profile folders, so nothing is selected.
    WriteSettings({{"Profile", "Carol"}});
    EXPECT_EQ(Start().cbProfiles->ItemIndex(), -1);
}

TEST_F(MainFormSettingsTest, WindowPositionOutsideTheScreenComesBackToOne) {
    struct Case {
        const char* top;
        const char* left;
        int expectTop;
        int expectLeft;
    };
    // Left is kept up to 1024 and top up to 768, while 0, -5, 5000 and 1025 become 1. 0x10 is read
    // as 16. Empty text and partly numeric text such as 12x fall back to 1.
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

TEST_F(MainFormSettingsTest, StartTabOutsideThePanelsShowsSetup) {
    for (const char* tab : {"7", "-1", "0", "two"}) {
        SCOPED_TRACE(tab);
        WriteSettings({{"StartTab", tab}});
        TfrmMain& frm = Start();
        EXPECT_EQ(frm.GetCurrentPanel(), 1);
        EXPECT_TRUE(frm.pnlSetup->Visible);
        // An out-of-range tab adds no status line of its own: the last line is still the one for
        // loading help.
        EXPECT_EQ(frm.StatusHistory.back(), Line(texts::shell::kLoadingHelp.Reveal()));
        Stop();
    }
}

TEST_F(MainFormSettingsTest, ClosingOnTracksReopensOnTracks) {
    TfrmMain& frm = Start();
    // Tracks is chosen by a click and the position is moved, so all three saved keys differ from
    // their defaults.
    frm.sbTrackMgr->UserClick();
    EXPECT_EQ(frm.GetCurrentPanel(), 5);
    frm.Top = 40;
    frm.Left = 50;
    Stop();
    const Keys saved = ReadSettings();
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"StartTab", "5"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"WinTop", "40"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"WinLeft", "50"}));

    // The restart reads those keys back: tracks is current with its button down and Setup's button
    // up.
    TfrmMain& again = Start();
    EXPECT_EQ(again.GetCurrentPanel(), 5);
    EXPECT_TRUE(again.sbTrackMgr->Down());
    EXPECT_FALSE(again.sbSetup->Down());
    EXPECT_EQ(again.Top, 40);
}

TEST_F(MainFormSettingsTest, EverySettingSurvivesARestart) {
    TfrmMain& frm = Start();
    // Index 1 is Bob, since the list holds alice then Bob. The saved file lists every key in
    // kDefaults order, with the password base64-encoded and its space kept.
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

TEST_F(MainFormSettingsTest, EmptyPasswordIsStoredEmpty) {
    WriteSettings({{"Password", "c2VjcmV0"}});
    TfrmMain& frm = Start();
    // Clearing the field replaces the stored password with an empty value.
    frm.edMemPass->Text.clear();
    Stop();
    EXPECT_THAT(ReadSettings(), ::testing::Contains(std::pair<std::string, std::string>{"Password", ""}));
}

// A record count that is no number ends the save there: the later key keeps its old value and the
// failure reaches the log before the closing line.
TEST_F(MainFormSettingsTest, SaveEndsAtARecordCountThatIsNoNumber) {
    TfrmMain& frm = Start();
    frm.cbAutoRemRecords->SetChecked(true);
    frm.edAutoRemRecCnt->Text = "lots";
    frm.cbShowPostDlg->SetChecked(true);
    Stop();
    // ShowPostDlg comes before RecDelCnt in the key order, so it is written. RecDelCnt and
    // AutoRecDel, reached only after the failure, keep their defaults of 25 and 0.
    const Keys saved = ReadSettings();
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"ShowPostDlg", "1"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"RecDelCnt", "25"}));
    EXPECT_THAT(saved, ::testing::Contains(std::pair<std::string, std::string>{"AutoRecDel", "0"}));
    const std::string log = ReadLog();
    // The error line ends with its own CRLF and the closing line follows at once, so nothing else
    // was logged between them.
    EXPECT_NE(log.find(Line(texts::shell::kErrorPrefix.Reveal() + "'lots' is not a valid integer value.\r\n" +
                            Line(texts::shell::kClosing.Reveal()) + "\r\n")),
              std::string::npos)
        << log;
}

} // namespace
} // namespace zvr::test
