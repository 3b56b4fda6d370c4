// The Records panel's strip of race reports not sent yet: how many wait in the outbox, "Send now", and for
// a report the site refused, its answer to read and a way to give it up. The strip is there only while a
// report waits; the browser and the Times view make room for it.
#include "app/MainForm.h"

#include "recorder/RecorderMessages.h"
#include "ui/Desktop.h"

namespace zvr {

namespace {

constexpr int kStripTop = 30;
constexpr int kStripHeight = 24;
constexpr int kViewHeight = 192; // the browser's and the Times view's height without the strip

} // namespace

void TfrmMain::CreateUnsentStrip() {
    pnlUnsent = Add<TPanel>("pnlUnsent", pnlRecords);
    pnlUnsent->SetBounds(0, kStripTop, 377, kStripHeight);
    pnlUnsent->BevelOuter = bvNone;
    pnlUnsent->Color = clBlack;
    pnlUnsent->Visible = false;

    lblUnsent = Add<TLabel>("lblUnsent", pnlUnsent);
    lblUnsent->SetBounds(4, 5, 150, 14);
    lblUnsent->Font.Color = clYellow;

    auto button = [this](const char* name, int left, int width, const char* caption, const char* hint) {
        auto* made = Add<TButton>(name, pnlUnsent);
        made->SetBounds(left, 1, width, 22);
        made->Caption = caption;
        made->Hint = hint;
        made->ShowHint = true;
        made->Font.Color = clWindowText;
        return made;
    };
    btnSendNow =
        button("btnSendNow", 156, 66, "Send now", "Sends the race reports not sent yet, oldest first");
    btnRefusedReply = button("btnRefusedReply", 226, 72, "Why refused",
                             "Shows the league site's answer to the oldest refused race report");
    btnRefusedDelete = button("btnRefusedDelete", 302, 72, "Delete it",
                              "Deletes the oldest refused race report; its race is not posted");
    btnSendNow->OnClick = [this](TObject* s) { btnSendNowClick(s); };
    btnRefusedReply->OnClick = [this](TObject* s) { btnRefusedReplyClick(s); };
    btnRefusedDelete->OnClick = [this](TObject* s) { btnRefusedDeleteClick(s); };
}

void TfrmMain::ShowUnsentReports() {
    if (pnlUnsent == nullptr) {
        return;
    }
    const std::size_t unsent = Recorder.UnsentCount();
    const bool refused = unsent > 0 && Recorder.OldestRefused().has_value();
    pnlUnsent->Visible = unsent > 0;
    lblUnsent->Caption = unsent > 0 ? UnsentText(unsent) : std::string();
    btnRefusedReply->Visible = refused;
    btnRefusedDelete->Visible = refused;

    const int top = unsent > 0 ? kStripTop + kStripHeight : kStripTop;
    const int height = unsent > 0 ? kViewHeight - kStripHeight : kViewHeight;
    pnlRecordBrowser->SetBounds(0, top, 377, height);
    wbRecords->SetBounds(0, 0, 377, height);
    if (pnlTimes != nullptr) {
        pnlTimes->SetBounds(0, top, 377, height);
        chTimes->SetBounds(0, 26, 377, height - 26);
    }
}

void TfrmMain::btnSendNowClick(TObject*) {
    Recorder.SendOutboxNow();
}
void TfrmMain::btnRefusedReplyClick(TObject*) {
    Recorder.ShowRefusedReply();
}
void TfrmMain::btnRefusedDeleteClick(TObject*) {
    Recorder.DeleteRefused();
}

} // namespace zvr
