// The tray icon's commands, through the window's real handlers: RECORD/STOP as the buttons do it, with
// their checks; EXIT as the toolbar's button; the tooltip telling the state as the tab title does.
#include "RecorderFixture.h"

#include <gmock/gmock.h>

namespace zvr::test {
namespace {

using ::testing::ElementsAre;

class TrayCommandsTest : public RecorderTest {};

TEST_F(TrayCommandsTest, TrayRecordAsksWhatTheButtonAsksWhenTheSettingsAreMissing) {
    WriteSettings("", "", {{"StartTab", "2"}});
    Start();
    AnswerBoxes(2, IDOK);
    EXPECT_TRUE(form->TrayRecordOrStop());
    EXPECT_THAT(boxTexts, ElementsAre("Please select your MCM 2 profile before recording.",
                                      "Please enter your member password before recording."));
    EXPECT_FALSE(form->TrayRecording());
    EXPECT_FALSE(form->tmRecorder->Enabled());
    EXPECT_EQ(form->TrayTip(), "ZVR MCM2 Recorder");
}

TEST_F(TrayCommandsTest, TrayRecordsThenStopsAndItsTipTellsTheState) {
    WriteSettings("Speedy", Password);
    Start();
    EXPECT_TRUE(form->TrayRecordOrStop());
    EXPECT_TRUE(Recording());
    EXPECT_TRUE(form->TrayRecording());
    EXPECT_TRUE(StatusShown("Recording started"));
    EXPECT_EQ(form->TrayTip(), "ZVR MCM2 Recorder \xE2\x80\x93 \xE2\x97\x8F Recording");
    form->UnsentCount = [] { return 2; };
    EXPECT_EQ(form->TrayTip(), "ZVR MCM2 Recorder \xE2\x80\x93 \xE2\x97\x8F Recording, 2 not sent");

    EXPECT_TRUE(form->TrayRecordOrStop());
    EXPECT_FALSE(Recording());
    EXPECT_TRUE(StatusShown("Recording stopped"));
    EXPECT_EQ(form->TrayTip(), "ZVR MCM2 Recorder \xE2\x80\x93 2 not sent");

    // While neither button can be pressed (a pass holds them), the tray does nothing either.
    form->btnStartRec->Enabled = false;
    const std::size_t lines = form->StatusHistory.size();
    EXPECT_FALSE(form->TrayRecordOrStop());
    EXPECT_EQ(form->StatusHistory.size(), lines);
}

TEST_F(TrayCommandsTest, TrayExitClosesTheWindowAsExitDoes) {
    WriteSettings("Speedy", Password);
    Start().Show();
    ASSERT_TRUE(form->Visible);
    form->TrayExit();
    EXPECT_FALSE(form->Visible);
}

} // namespace
} // namespace zvr::test
