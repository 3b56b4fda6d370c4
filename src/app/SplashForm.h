#pragma once

#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/Timer.h"

#include <functional>
#include <string>

namespace zvr::platform {
class Shell;
}

namespace zvr {

// The small borderless window shown while the program starts. It goes away by itself 3000 ms after its
// creation; the timer is served only when the loop runs, so a long start-up keeps it up until the main
// window is ready.
class TfrmSplash : public TForm {
  public:
    TfrmSplash(Desktop& desktop, platform::Shell& shell, std::string baseAddress);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label4;
    TLabel* lblVersion;
    TLabel* Label2;
    TTimer* timerSplash;

    // Called once the splash is done with; whoever holds the window frees it then (from a posted task,
    // never inside the timer's own handler).
    std::function<void()> OnRelease;

    std::string GetVersionString() const;
    void FormCreate(TObject* Sender);
    void timerSplashTimer(TObject* Sender);
    void Label2Click(TObject* Sender);

  private:
    // While the browser opened on the window is still coming up, the splash waits for the page (a few
    // ticks at most), then stays one full tick once the page shows it.
    bool WaitForPage();
    int pageWaitTicks_ = 0;
    platform::Shell& shell_;
    std::string baseAddress_;
};

} // namespace zvr
