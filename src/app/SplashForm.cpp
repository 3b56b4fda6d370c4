/*
 * Builds the splash window's controls in code and runs its timer. FormCreate starts the timer, and
 * on each 3000 ms tick WaitForPage decides whether the window stays. The first tick it answers no
 * hides the window and calls OnRelease.
 */
#include "app/SplashForm.h"

#include "BuildConfig.h"
#include "platform/Shell.h"
#include "ui/Desktop.h"

namespace zvr {

TfrmSplash::TfrmSplash(Desktop& desktop, platform::Shell& shell, std::string baseAddress)
    : TForm(desktop, "frmSplash"), shell_(shell), baseAddress_(std::move(baseAddress)) {
    BorderStyle = bsNone;
    Position = poScreenCenter;
    Width = 286;
    Height = 50;
    Color = clBlack;
    Font = TFont{"Arial", 8, clWhite, 0};

    Image1 = Add<TImage>("Image1", this);
    Image1->SetBounds(7, 7, 37, 37);
    Image1->Picture = "logo";
    Label1 = Add<TLabel>("Label1", this);
    Label1->SetBounds(52, 4, 200, 16);
    Label1->Caption = "ZVR ZOZEZI MCM 2 Recorder";
    Label1->Font.Style = fsBold;
    Label4 = Add<TLabel>("Label4", this);
    Label4->SetBounds(52, 19, 8, 14);
    Label4->Caption = "v";
    lblVersion = Add<TLabel>("lblVersion", this);
    lblVersion->SetBounds(60, 19, 100, 14);
    Label2 = Add<TLabel>("Label2", this);
    Label2->SetBounds(52, 33, 170, 14);
    Label2->Caption = "Goto the ZVR Zozezi Homepage";
    Label2->Font.Color = clAqua;
    Label2->Font.Style = fsUnderline;
    Label2->Cursor = crHandPoint;
    Label2->OnClick = [this](TObject* s) { Label2Click(s); };

    timerSplash = AddComponent<TTimer>("timerSplash");
    timerSplash->SetEnabled(false);
    timerSplash->SetInterval(3000);
    timerSplash->OnTimer = [this](TObject* s) { timerSplashTimer(s); };
    FormCreate(this);
}

std::string TfrmSplash::GetVersionString() const {
    return ZVR_VERSION_TEXT;
}

void TfrmSplash::FormCreate(TObject*) {
    timerSplash->SetEnabled(true);
}

namespace {
constexpr int kMostPageWaitTicks = 10;
}

// pageWaitTicks_ counts waiting ticks up to kMostPageWaitTicks and is -1 once the wait is over;
// with no page expected, the first tick ends the wait. Example: the page shows on the third tick.
// Ticks one and two wait, the third sets -1 and returns true, and the fourth hides the window. A
// page that is never seen ends the wait after ten waiting ticks.
bool TfrmSplash::WaitForPage() {
    const Desktop& desktop = GetDesktop();
    if (!desktop.PageExpected || pageWaitTicks_ < 0) {
        return false;
    }
    if (!desktop.PageSeen() && pageWaitTicks_ < kMostPageWaitTicks) {
        ++pageWaitTicks_;
        return true;
    }
    pageWaitTicks_ = -1; // one more tick, then gone
    return desktop.PageSeen();
}

void TfrmSplash::timerSplashTimer(TObject*) {
    if (WaitForPage()) {
        return;
    }
    // The timer is stopped before OnRelease, so no further tick reaches it.
    timerSplash->SetEnabled(false);
    Hide();
    if (OnRelease) {
        OnRelease();
    }
}

void TfrmSplash::Label2Click(TObject*) {
    shell_.Open(baseAddress_);
}

} // namespace zvr
