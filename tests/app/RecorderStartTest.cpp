/*
 * Tests of how RECORD starts and stops in the main window: the checks on profile and password that
 * keep it from starting, the panel, controls and page a start and a stop switch to, auto-record at
 * the first showing, and passes driven by the window's own timer. Each test writes settings,
 * builds the window through the fixture, answers any message boxes ahead of time with AnswerBoxes,
 * then clicks buttons or runs the loop.
 */
#include "RecorderFixture.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class RecorderStartTest : public RecorderTest {};

// Both boxes are answered before the click because one click shows them in turn: the password
// check still runs after the profile check failed, and focus ends on the password field, the last
// one asked about, on the setup panel even though StartTab names panel 2.
TEST_F(RecorderStartTest, StartChecksAskForProfileThenPassword) {
    WriteSettings("", "", {{"StartTab", "2"}});
    Start();
    AnswerBoxes(2, IDOK);
    form->btnStartRec->UserClick();

    EXPECT_THAT(boxTexts, ElementsAre("Please select your MCM 2 profile before recording.",
                                      "Please enter your member password before recording."));
    EXPECT_EQ(form->GetCurrentPanel(), 1);
    EXPECT_TRUE(form->sbSetup->Down());
    EXPECT_EQ(form->ActiveControl, form->edMemPass);
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_TRUE(form->btnStartRec->Enabled);
    EXPECT_FALSE(form->btnStopRec->Enabled);
}

// CheckRecordSettings is called directly, with no click; with a password present only the profile
// box appears, and focus goes to the profile list.
TEST_F(RecorderStartTest, StartCheckForProfileAlone) {
    WriteSettings("", Password);
    Start();
    AnswerBoxes(1, IDOK);
    EXPECT_FALSE(form->CheckRecordSettings());
    EXPECT_THAT(boxTexts, ElementsAre("Please select your MCM 2 profile before recording."));
    EXPECT_EQ(form->ActiveControl, form->cbProfiles);
    EXPECT_EQ(form->GetCurrentPanel(), 1);
}

// One NATIONAL file and one SX file exist before RECORD and neither is left afterwards, so the
// deletion reaches more than one type folder.
TEST_F(RecorderStartTest, RecordDeletesOldResultsAndShowsTheMemberPage) {
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 60.0f}});
    WriteHighScore("OTHER.hs3", {{"SPEEDY", 600.0f}}, 0, "SX");
    StartRecording();

    EXPECT_THAT(HighScoreFilesLeft(), IsEmpty());
    EXPECT_EQ(form->GetCurrentPanel(), 2);
    EXPECT_TRUE(form->sbRecorder->Down());
    EXPECT_EQ(form->wbMain->LocationURL().rfind(server.Base() + "member?", 0), 0u);
    EXPECT_TRUE(StatusShown("Recording started"));
    for (TControl* setup : std::initializer_list<TControl*>{
             form->rbMemRace, form->rbTourRace, form->edMemPass, form->edTourCode, form->cbProfiles}) {
        EXPECT_FALSE(setup->Enabled) << setup->Name;
    }
    EXPECT_EQ(form->tmRecorder->Interval(), 3000u);

    // RECORD again changes nothing while recording.
    const std::size_t lines = form->StatusHistory.size();
    // The handler is called directly rather than through UserClick, so the check that ignores
    // RECORD while recording is the handler's own and not the button's.
    form->btnStartRecClick(form->btnStartRec);
    EXPECT_EQ(form->StatusHistory.size(), lines);

    form->btnStopRec->UserClick();
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_EQ(form->wbMain->LocationURL().rfind(server.Base() + "stopped?", 0), 0u);
    EXPECT_TRUE(StatusShown("Recording stopped"));
    for (TControl* setup :
         std::initializer_list<TControl*>{form->rbMemRace, form->rbTourRace, form->edMemPass,
                                          form->edTourCode, form->cbProfiles, form->btnStartRec}) {
        EXPECT_TRUE(setup->Enabled) << setup->Name;
    }
    EXPECT_FALSE(form->btnStopRec->Enabled);
}

// Start alone leaves the timer off; recording begins only once Show is called.
TEST_F(RecorderStartTest, AutoRecordStartsAtTheFirstShowing) {
    WriteSettings("Speedy", Password, {{"AutoRecord", "1"}});
    Start();
    EXPECT_FALSE(form->tmRecorder->Enabled());
    form->Show();
    EXPECT_TRUE(Recording());
    EXPECT_EQ(form->GetCurrentPanel(), 2);
}

TEST_F(RecorderStartTest, RecordingPassesRunOnTheTimer) {
    StartRecording();
    WriteHighScore("TRACK.hs1", {{"SPEEDY", 65.0f}});
    // The first pass falls due 3000 ms after the start; the loop runs it by itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls in 50 ms waits until the first post or a 30 s deadline, so the test ends as soon as
    // the timer's pass has posted.
    while (Posts().empty() && std::chrono::steady_clock::now() < deadline) {
        loop.ProcessMessages();
        loop.WaitForWork(50);
    }
    EXPECT_EQ(Posts().size(), 1u);
    EXPECT_TRUE(Recording());
}

} // namespace
} // namespace zvr::test
