/*
 * Checks TTimer components owned by a form on a platform event loop. A timer's OnTimer handler can
 * switch its own timer off, pump messages without being entered again, and switch the timer back
 * on. A handler can also destroy the form that owns its timer without leaving anything ticking.
 */
#include "ui/Timer.h"
#include "platform/EventLoop.h"
#include "support/RunLoop.h"
#include "ui/Desktop.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace zvr;

namespace {

using test::RunUntil;

} // namespace

TEST(TTimer, HandlerDisablesItsTimerForItsOwnLengthAndEnablesItAgain) {
    platform::EventLoop loop;
    Desktop desktop(loop);
    TForm form(desktop, "frmMain");
    auto* tmRecorder = form.AddComponent<TTimer>("tmRecorder");
    EXPECT_TRUE(tmRecorder->Running()); // enabled with 1000 ms, as Delphi makes it
    tmRecorder->SetEnabled(false);
    EXPECT_FALSE(tmRecorder->Running());
    // Changing the interval of a disabled timer must not start it.
    tmRecorder->SetInterval(20);
    EXPECT_FALSE(tmRecorder->Running());

    int passes = 0;
    bool overlapped = false, inPass = false;
    tmRecorder->OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, tmRecorder);
        // Set if a tick arrives while an earlier pass is still inside ProcessMessages; disabling
        // the timer first is what keeps this false.
        overlapped = overlapped || inPass;
        inPass = true;
        tmRecorder->SetEnabled(false);
        // A pass that lets other messages run must not be re-entered.
        loop.ProcessMessages();
        ++passes;
        inPass = false;
        // After the third pass the timer stays off, so the final checks see Enabled and Running
        // both false.
        if (passes < 3) {
            tmRecorder->SetEnabled(true);
        }
    };
    tmRecorder->SetEnabled(true);
    RunUntil(loop, [&] { return passes == 3; });
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(tmRecorder->Enabled());
    EXPECT_FALSE(tmRecorder->Running());
}

TEST(TTimer, HandlerMayFreeTheFormThatOwnsIt) {
    platform::EventLoop loop;
    Desktop desktop(loop);
    auto splash = std::make_unique<TForm>(desktop, "frmSplash");
    splash->Show();
    auto* timerSplash = splash->AddComponent<TTimer>("timerSplash");
    timerSplash->SetInterval(20);
    // Resetting the pointer destroys the form, and with it the timer whose handler is still
    // running.
    timerSplash->OnTimer = [&](TObject*) { splash.reset(); };
    RunUntil(loop, [&] { return splash == nullptr; });
    EXPECT_TRUE(desktop.Forms().empty());
    // Nothing is left ticking.
    loop.WaitForWork(60);
    // Waiting three intervals and then pumping once would run any tick left behind by the freed
    // form.
    loop.ProcessMessages();
}
