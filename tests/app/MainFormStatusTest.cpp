/*
 * Checks the main form's status line. Each ShowStatus message goes to the read-only edit, to the
 * in-memory StatusHistory and to the log file, and the udStatus up-down browses that history. The
 * tests also drive the loop's handling of uncaught exceptions, which shows the message with the
 * error prefix and re-enables controls that SetControlsEnabled switched off. Line() gives the
 * expected text of each status line.
 */
#include "MainFormFixture.h"

#include "app/Messages.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;

class MainFormStatusTest : public MainFormTest {};

TEST_F(MainFormStatusTest, FirstMessageCreatesTheLogWithThatLine) {
    RemoveRegistry(); // start-up then writes exactly one line
    Start();
    // The log is created by its first write and holds that single line ending in CRLF.
    EXPECT_EQ(ReadLog(), Line(texts::shell::kGameNotFound.Reveal()) + "\r\n");
}

TEST_F(MainFormStatusTest, StatusLineIsStampedShownKeptAndLogged) {
    TfrmMain& frm = Start();
    const std::string before = ReadLog();
    frm.ShowStatus("Posting - try 2 of 3", TSeverity::Information);
    EXPECT_EQ(frm.edStatus->Text, Line("Posting - try 2 of 3"));
    EXPECT_EQ(frm.StatusHistory.back(), Line("Posting - try 2 of 3"));
    // Each message appends exactly one CRLF-ended line to the log.
    EXPECT_EQ(ReadLog(), before + Line("Posting - try 2 of 3") + "\r\n");
    EXPECT_TRUE(frm.edStatus->ReadOnly);
}

TEST_F(MainFormStatusTest, UpDownBrowsesTheHistory) {
    TfrmMain& frm = Start();
    frm.StatusHistory.clear();
    frm.ShowStatus("one", TSeverity::Information);
    frm.ShowStatus("two", TSeverity::Information);
    frm.ShowStatus("three", TSeverity::Information);
    // Positions are zero-based history indexes: three lines give Max 2, with the newest selected.
    EXPECT_EQ(frm.udStatus->Max(), 2);
    EXPECT_EQ(frm.udStatus->Position(), 2);

    frm.udStatus->Press(btPrev);
    EXPECT_EQ(frm.edStatus->Text, Line("two"));
    frm.udStatus->Press(btPrev);
    // From position 1 one step reaches 0, and a further step down stays on the oldest line.
    frm.udStatus->Press(btPrev);
    EXPECT_EQ(frm.edStatus->Text, Line("one"));
    EXPECT_EQ(frm.udStatus->Position(), 0);
    frm.udStatus->Press(btNext);
    EXPECT_EQ(frm.edStatus->Text, Line("two"));

    // A new message jumps to the newest line at position 3, whatever was being browsed.
    frm.ShowStatus("four", TSeverity::Information);
    EXPECT_EQ(frm.edStatus->Text, Line("four"));
    EXPECT_EQ(frm.udStatus->Position(), 3);
    frm.udStatus->Press(btNext); // already at the newest line
    EXPECT_EQ(frm.edStatus->Text, Line("four"));
}

TEST_F(MainFormStatusTest, ReadOnlyLogStillShowsTheMessage) {
    TfrmMain& frm = Start();
    const std::string before = ReadLog();
    // With the log not writable, the message is still shown and kept and the log stays unchanged,
    // with no failure reaching the test.
    fs::permissions(appDir / "ZVRMCM2R.LOG", fs::perms::owner_read | fs::perms::group_read);
    frm.ShowStatus("kept anyway", TSeverity::Information);
    EXPECT_EQ(frm.edStatus->Text, Line("kept anyway"));
    EXPECT_EQ(frm.StatusHistory.back(), Line("kept anyway"));
    EXPECT_EQ(ReadLog(), before);
}

// Beyond the up-down control's 16-bit range it keeps browsing the newest lines: its top position stays
// the newest line and one step down is the one before.
TEST_F(MainFormStatusTest, LongHistoryBrowsesItsNewestLines) {
    RemoveRegistry();
    TfrmMain& frm = Start();
    // A read-only log keeps the 32769 messages out of the file.
    fs::permissions(appDir / "ZVRMCM2R.LOG", fs::perms::owner_read);
    for (int i = 1; i < 32770; ++i) {
        frm.ShowStatus(std::to_string(i), TSeverity::Information);
    }
    // The game-not-found line plus 32769 messages make 32770, so history index i holds the text i.
    // Positions cap at 32767 for the newest line, one step down shows 32768, and steps up stop at
    // the newest, 32769.
    ASSERT_EQ(frm.StatusHistory.size(), 32770u);
    EXPECT_EQ(frm.udStatus->Max(), 32767);
    EXPECT_EQ(frm.udStatus->Position(), 32767);
    frm.udStatus->Press(btPrev);
    EXPECT_EQ(frm.edStatus->Text, Line("32768"));
    frm.udStatus->Press(btNext);
    frm.udStatus->Press(btNext);
    EXPECT_EQ(frm.edStatus->Text, Line("32769"));
}

TEST_F(MainFormStatusTest, UncaughtFailuresGetAFullStopAndTheErrorPrefix) {
    TfrmMain& frm = Start();
    const std::string prefix = texts::shell::kErrorPrefix.Reveal();
    struct Case {
        const char* message;
        const char* shown;
    };
    // Surrounding spaces and the CRLF are trimmed. A full stop is added unless the text already
    // ends in . or !, and empty text stays empty after the prefix.
    const Case cases[] = {
        {"Disk full", "Disk full."},
        {"Unable to move track.", "Unable to move track."},
        {"Connection refused!", "Connection refused!"},
        {"  Socket error 10061\r\n", "Socket error 10061"},
        {"Code 7", "Code 7."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The throw happens inside the loop's message processing, and the status line shows what
        // was caught there.
        loop.Post([&] { throw std::runtime_error(c.message); });
        loop.ProcessMessages();
        EXPECT_EQ(frm.StatusHistory.back(), Line(prefix + c.shown));
    }
}

TEST_F(MainFormStatusTest, FailureReenablesToolbarAndTracksAndRestoresTheCursor) {
    TfrmMain& frm = Start();
    // Disabling for Tracks turns off every toolbar button and the track list but leaves recorder
    // controls such as btnStartRec alone.
    frm.SetControlsEnabled(Panel::Tracks, false);
    desktop.Screen.Cursor = crHourGlass;
    for (TControl* c : frm.tbMain->Children()) {
        EXPECT_FALSE(c->Enabled) << c->Name;
    }
    EXPECT_FALSE(frm.lbTrackList->Enabled);
    EXPECT_TRUE(frm.btnStartRec->Enabled);

    loop.Post([] { throw std::runtime_error("Track database damaged"); });
    loop.ProcessMessages();

    // After the failure, all toolbar buttons and every track manager control are enabled again,
    // and the screen cursor is back to default.
    for (TControl* c : frm.tbMain->Children()) {
        EXPECT_TRUE(c->Enabled) << c->Name;
    }
    for (TControl* c : frm.pnlTrackMgr->Children()) {
        EXPECT_TRUE(c->Enabled) << c->Name;
    }
    EXPECT_EQ(desktop.Screen.Cursor, crDefault);
}

TEST_F(MainFormStatusTest, SetControlsEnabledForAnotherPanelLeavesTracksAlone) {
    TfrmMain& frm = Start();
    // For Recorder the toolbar, Exit included, goes off, while track manager controls such as
    // Button2 stay on.
    frm.SetControlsEnabled(Panel::Recorder, false);
    EXPECT_FALSE(frm.sbExit->Enabled);
    EXPECT_TRUE(frm.Button2->Enabled);
}

TEST_F(MainFormStatusTest, FailureInGameNotFoundStateEnablesSetupAndRecorderToo) {
    RemoveRegistry();
    TfrmMain& frm = Start();
    ASSERT_FALSE(frm.sbSetup->Enabled);
    loop.Post([] { throw std::logic_error("boom"); });
    loop.ProcessMessages();
    // Recovery enables Setup and Recorder too, even though start-up disabled them because the game
    // was missing.
    EXPECT_TRUE(frm.sbSetup->Enabled);
    EXPECT_TRUE(frm.sbRecorder->Enabled);
}

TEST_F(MainFormStatusTest, HandlerLeavesTheLoopWithTheWindow) {
    Start();
    Stop();
    // After Stop, the throw neither escapes ProcessMessages nor reaches the log.
    loop.Post([] { throw std::runtime_error("after the window closed"); });
    EXPECT_NO_THROW(loop.ProcessMessages());
    EXPECT_EQ(ReadLog().find("after the window closed"), std::string::npos);
}

} // namespace
} // namespace zvr::test
