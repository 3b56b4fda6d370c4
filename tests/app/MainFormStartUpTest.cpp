/*
 * Checks the main form's start-up sequence against the fixture's game folder, registry entry and
 * shell double. The sequence locates the game, launches its helper, loads profiles and settings,
 * points both browsers at start pages and arms the online timer. Further tests cover the game not
 * being found, a missing profile folder, a failed settings write that cuts the sequence short, and
 * the FirstShow flag.
 */
#include "MainFormFixture.h"

#include "app/Messages.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MainFormStartUpTest : public MainFormTest {};

TEST_F(MainFormStartUpTest, GameFoundStartsUpInOrder) {
    TfrmMain& frm = Start();

    EXPECT_EQ(frm.GameDir, "C:\\Games\\MCM2");
    // Finding the game launches its companion executable from the game folder exactly once.
    EXPECT_THAT(shell.launched, ElementsAre("C:\\Games\\MCM2\\mcm2-zvr.exe"));
    EXPECT_THAT(frm.cbProfiles->Items.All(), ElementsAre("alice", "Bob"));
    // Linux names the prefix the game was found in, Windows the game's folder.
    const std::string where =
        platform::HostUsesWinePrefixes() ? "the WINEPREFIX prefix " + prefix.string() : "C:\\Games\\MCM2";
    // Six status lines appear in this order, one for each start-up step.
    EXPECT_THAT(frm.StatusHistory, ElementsAre(Line(texts::shell::kGameFoundIn.Reveal() + where),
                                               Line(texts::shell::kProfilesLoaded.Reveal()),
                                               Line(texts::shell::kSettingsLoaded.Reveal()),
                                               Line(texts::shell::kRecordsLoaded.Reveal()),
                                               Line(texts::shell::kLoadingRecorderHome.Reveal()),
                                               Line(texts::shell::kLoadingHelp.Reveal())));
    EXPECT_EQ(frm.lblVersion->Caption, "2.0.0.8");
    EXPECT_TRUE(frm.tmOnline->Enabled());
    EXPECT_EQ(frm.tmOnline->Interval(), 3000u);
    EXPECT_FALSE(frm.tmRecorder->Enabled());
    EXPECT_EQ(frm.GetCurrentPanel(), 1);
    EXPECT_TRUE(frm.sbSetup->Enabled && frm.sbRecorder->Enabled);
    // FirstShow stays set until the form is first shown, and Start() alone does not show it.
    EXPECT_TRUE(frm.FirstShow);
    EXPECT_TRUE(fs::exists(appDir / "ZVRMCM2R.INI"));
}

// Version 2.0.0.8, RFC the CRC-32 of "123456789" (CBF43926) and RFS its size, each base64-encoded.
TEST_F(MainFormStartUpTest, StartPagesCarryVersionAndFingerprint) {
    TfrmMain& frm = Start();
    const std::string query = "?RV=Mi4wLjAuOA==&RFC=Q0JGNDM5MjY=&RFS=OQ==";
    EXPECT_EQ(frm.StartPageQuery(), query);
    EXPECT_EQ(frm.wbMain->LocationURL(), "http://league.test/recorder" + query);
    EXPECT_EQ(frm.wbHelp->LocationURL(), "http://league.test/help" + query);
}

TEST_F(MainFormStartUpTest, GameNotFoundOpensOnHelpWithSetupAndRecorderOff) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Either missing piece counts as the game not being found.
    const Case cases[] = {
        {"registry value missing", [this] { RemoveRegistry(); }},
        {"mcm2.exe missing", [this] { fs::remove(game / "mcm2.exe"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        shell.launched.clear();
        TfrmMain& frm = Start();

        // Only one status line appears, because every later step is skipped.
        EXPECT_THAT(frm.StatusHistory, ElementsAre(Line(texts::shell::kGameNotFound.Reveal())));
        EXPECT_THAT(shell.launched, IsEmpty());
        // The form opens on panel 3 with its button down, Setup and Recorder disabled, and the
        // other four buttons usable.
        EXPECT_EQ(frm.GetCurrentPanel(), 3);
        EXPECT_TRUE(frm.sbAbout->Down());
        EXPECT_FALSE(frm.sbSetup->Enabled);
        EXPECT_FALSE(frm.sbRecorder->Enabled);
        EXPECT_TRUE(frm.sbRecords->Enabled && frm.sbTrackMgr->Enabled && frm.sbAbout->Enabled &&
                    frm.sbExit->Enabled);
        EXPECT_EQ(frm.cbProfiles->Items.Count(), 0);
        EXPECT_FALSE(frm.tmOnline->Enabled());
        EXPECT_EQ(frm.wbMain->LocationURL(), "");
        EXPECT_FALSE(fs::exists(appDir / "ZVRMCM2R.INI"));

        // The form's defaults were never replaced by stored settings, so nothing is written back.
        Stop();
        EXPECT_FALSE(fs::exists(appDir / "ZVRMCM2R.INI"));
        // Restores what the case removed, so the next case fails for its own reason only.
        WriteRegistry("C:\\Games\\MCM2");
        WriteText(game / "mcm2.exe", "MZ");
    }
}

TEST_F(MainFormStartUpTest, MissingProfileFolderLeavesTheListEmpty) {
    fs::remove_all(game / "UI" / "PROFILE");
    TfrmMain& frm = Start();
    // A missing profile folder is no failure: the list is empty, the online timer still runs and
    // all six status lines still appear.
    EXPECT_EQ(frm.cbProfiles->Items.Count(), 0);
    EXPECT_EQ(frm.cbProfiles->ItemIndex(), -1);
    EXPECT_TRUE(frm.tmOnline->Enabled());
    EXPECT_EQ(frm.StatusHistory.size(), 6u);
}

// A refused settings write ends the start-up at that step; the window still opens and the failure is on
// the status line.
TEST_F(MainFormStartUpTest, FailureDuringStartUpIsReportedAndEndsIt) {
    if (!ReadOnlyFoldersHold()) {
        GTEST_SKIP() << "folders here cannot be made read-only";
    }
    // With read and execute rights only, creating the settings file fails.
    fs::permissions(appDir, fs::perms::owner_read | fs::perms::owner_exec);
    TfrmMain& frm = Start();
    // The expected path is joined with a backslash on every host.
    const std::string settings = appDir.string() + "\\ZVRMCM2R.INI";
    EXPECT_EQ(frm.StatusHistory.back(),
              Line(texts::shell::kErrorPrefix.Reveal() + "Unable to write to " + settings + "."));
    // Steps after the failed write never run, so there is no online timer and no start page.
    EXPECT_FALSE(frm.tmOnline->Enabled());
    EXPECT_EQ(frm.wbMain->LocationURL(), "");
}

TEST_F(MainFormStartUpTest, FirstShowIsClearedOnceAndLaterShowsKeepIt) {
    TfrmMain& frm = Start();
    frm.Show();
    EXPECT_FALSE(frm.FirstShow);
    // Hiding and showing again does not set the flag back.
    frm.Hide();
    frm.Show();
    EXPECT_FALSE(frm.FirstShow);
}

} // namespace
} // namespace zvr::test
