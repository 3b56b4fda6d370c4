// What makes the window behave like a desktop program beyond the form's own controls: a status line that
// can be read back, word of race outcomes while the game runs full-screen, the tab title's state, and the
// Tracks panel's headings.
#include "app/MainForm.h"

#include "app/Messages.h"
#include "platform/LogOnStart.h"
#include "ui/Desktop.h"
#include "ui/web/PageShell.h"

namespace zvr {

void TfrmMain::CreateWindowExtras(const TMainFormOptions& options) {
    // The tab title tells how many race reports wait in the outbox.
    UnsentCount = [this] {
        return static_cast<int>(unsentListed_ ? *unsentListed_ : Recorder.UnsentCount());
    };
    // The status line is read back through its up-down and its history, never typed in.
    edStatus->TabStop = false;
    udStatus->Associate = edStatus;
    edStatus->HistoryLines = &StatusHistory;
    edStatus->IsErrorLine = [this](std::size_t index) {
        return index < statusErrors_.size() && statusErrors_[index];
    };

    cbNotify = Add<TCheckBox>("cbNotify", pnlSetup);
    cbNotify->SetBounds(16, 188, 200, 17);
    cbNotify->Caption = "Notify me while racing";
    cbNotify->Hint = "When checked will show a desktop notification when a race is posted or not.";
    cbNotify->ShowHint = true;
    cbNotify->SetChecked(true);

    cbAppWindow = Add<TCheckBox>("cbAppWindow", pnlSetup);
    cbAppWindow->SetBounds(16, 236, 200, 17);
    cbAppWindow->Caption = "Open in a window of its own";
    cbAppWindow->Hint =
        "When checked the recorder opens in an app window of Edge, Chrome or Chromium where one is "
        "installed, else in a tab of your browser. Takes effect at the next start.";
    cbAppWindow->ShowHint = true;
    cbAppWindow->SetChecked(true);

    // Not in the settings file: the entry itself says whether it is on, also after it was removed by hand.
    logOn_ = options.LogOn;
    cbLogOn = Add<TCheckBox>("cbLogOn", pnlSetup);
    cbLogOn->SetBounds(16, 212, 200, 17);
    cbLogOn->Caption = "Start when I log on";
    cbLogOn->Hint =
        "When checked the recorder starts hidden when you log on; start it again to see its window.";
    cbLogOn->ShowHint = true;
    cbLogOn->SetChecked(logOn_ != nullptr && logOn_->Enabled());
    cbLogOn->Enabled = logOn_ != nullptr;
    cbLogOn->OnClick = [this](TObject* sender) { cbLogOnClick(sender); };

    // The three filter boxes show only their counts: their hints name them.
    const std::pair<TLabel*, const char*> filters[] = {
        {lblInstCnt, "Installed"}, {lblBackCnt, "Backed up"}, {lblDelCnt, "Deleted"}};
    for (const auto& [label, name] : filters) {
        label->Hint = name;
        label->ShowHint = true;
    }
    lblOnlineMemHead = Add<TLabel>("lblOnlineMemHead", pnlTrackMgr);
    lblOnlineMemHead->SetBounds(192, 31, 181, 14);
    lblOnlineMemHead->Caption = "Members with your tracks";
    cblOnlineMem->SetBounds(192, 46, 181, 171);

    CreateTimesView();
    CreateUnsentStrip();

    GetDesktop().TitleState = [this] { return TitleState(); };
    if (auto* page = dynamic_cast<PageShell*>(&Shell)) {
        page->OnOpenFailed = [this](const std::string& address) {
            ShowStatus("Could not open " + address + " in a browser.", TSeverity::Failure);
        };
    }
}

void TfrmMain::ReleaseWindowExtras() {
    GetDesktop().TitleState = nullptr;
    if (auto* page = dynamic_cast<PageShell*>(&Shell)) {
        page->OnOpenFailed = nullptr;
    }
}

void TfrmMain::cbLogOnClick(TObject* /*Sender*/) {
    if (logOn_ == nullptr) {
        return;
    }
    try {
        if (cbLogOn->Checked()) {
            logOn_->Enable();
        } else {
            logOn_->Disable();
        }
    } catch (const std::exception& failure) {
        ShowStatus(texts::shell::kLogOnEntryFailed.Reveal() + failure.what(), TSeverity::Failure);
    }
    // The box shows what is there, whether or not the change went through.
    cbLogOn->SetChecked(logOn_->Enabled());
}

std::string TfrmMain::TitleState() const {
    std::string state;
    if (btnStopRec->Enabled) {
        state = "\xE2\x97\x8F Recording"; // UTF-8, as the title goes to the page
    }
    const int unsent = UnsentCount ? UnsentCount() : 0;
    if (unsent > 0) {
        state += (state.empty() ? "" : ", ") + std::to_string(unsent) + " not sent";
    }
    return state;
}

// The recorder names the outcome; the notice's title follows from it alone.
void TfrmMain::NotifyRace(TRaceNotice notice, const std::string& text) {
    if (cbNotify == nullptr || !cbNotify->Checked()) {
        return;
    }
    switch (notice) {
    case TRaceNotice::Posted:
        GetDesktop().Notify("Race posted", text);
        break;
    case TRaceNotice::Refused:
        GetDesktop().Notify("Race refused", text);
        break;
    case TRaceNotice::NotPosted:
        GetDesktop().Notify("Race not posted", text);
        break;
    case TRaceNotice::RecordingStopped:
        GetDesktop().Notify("Recording stopped", text);
        break;
    }
}

} // namespace zvr
