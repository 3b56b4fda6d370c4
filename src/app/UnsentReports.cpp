// The Records panel's list of race reports the site has not accepted: each with when it was raced, its
// track and time, its tournament code and why it waits, and for the one selected Send, Delete and the site's
// answer to read. The strip is there only while a report waits; the browser and the Times view make room
// for it.
#include "app/MainForm.h"

#include "recorder/RecorderMessages.h"
#include "records/TimesJournal.h"
#include "ui/Desktop.h"

#include <algorithm>

namespace zvr {

namespace {

// The strip sits 30 pixels down on the Records panel. It is 76 pixels high: a 24-pixel row of
// caption and buttons, and the list under it.
constexpr int kStripTop = 30;
constexpr int kStripHeight = 76;
constexpr int kViewHeight = 192; // the browser's and the Times view's height without the strip

// Refused reports add the site's status number to their text. Uncertain and Sending share one
// text. NotSent, and any other state, is told apart by whether the report has a tournament code.
std::string WaitReason(const TWaitingReport& report) {
    switch (report.State) {
    case TReportState::Refused:
        return texts::recorder::kWaitsRefused.Reveal() + std::to_string(report.Status);
    case TReportState::Uncertain:
    case TReportState::Sending:
        return texts::recorder::kWaitsUncertain.Reveal();
    case TReportState::NotSent:
        break;
    }
    return report.TourCode.empty() ? texts::recorder::kWaitsUnreachable.Reveal()
                                   : texts::recorder::kWaitsTournament.Reveal();
}

} // namespace

// "2024-03-15 14:30:05  TRACK  65.5  CUP7  - site could not be reached"
std::string WaitingReportText(const TWaitingReport& report) {
    // A Raced of 0 or less counts as unknown.
    std::string text = report.Raced > 0 ? JournalDate(report.Raced) : std::string("(time unknown)");
    text += "  " + report.Track + "  " + report.Time;
    if (!report.TourCode.empty()) {
        text += "  " + report.TourCode;
    }
    return text + "  - " + WaitReason(report);
}

// The strip starts hidden; ShowUnsentReports shows it and makes room for it.
void TfrmMain::CreateUnsentStrip() {
    pnlUnsent = Add<TPanel>("pnlUnsent", pnlRecords);
    pnlUnsent->SetBounds(0, kStripTop, 377, kStripHeight);
    pnlUnsent->BevelOuter = bvNone;
    pnlUnsent->Color = clBlack;
    pnlUnsent->Visible = false;

    lblUnsent = Add<TLabel>("lblUnsent", pnlUnsent);
    lblUnsent->SetBounds(4, 5, 150, 14);
    lblUnsent->Font.Color = clYellow;

    // Every button sits on the strip's top row, 22 pixels high, with a hint and the normal window
    // text colour against the black strip.
    auto button = [this](const char* name, int left, int width, const char* caption, const char* hint) {
        auto* made = Add<TButton>(name, pnlUnsent);
        made->SetBounds(left, 1, width, 22);
        made->Caption = caption;
        made->Hint = hint;
        made->ShowHint = true;
        made->Font.Color = clWindowText;
        return made;
    };
    btnUnsentSend = button("btnUnsentSend", 156, 56, "Send", "Sends the selected race report");
    btnUnsentReply = button("btnUnsentReply", 216, 80, "Site's answer",
                            "Shows the league site's answer to the selected race report");
    btnUnsentDelete = button("btnUnsentDelete", 300, 74, "Delete",
                             "Deletes the selected race report; its race is not posted");
    btnUnsentSend->OnClick = [this](TObject* s) { btnUnsentSendClick(s); };
    btnUnsentReply->OnClick = [this](TObject* s) { btnUnsentReplyClick(s); };
    btnUnsentDelete->OnClick = [this](TObject* s) { btnUnsentDeleteClick(s); };

    lbUnsent = Add<TListBox>("lbUnsent", pnlUnsent);
    lbUnsent->SetBounds(0, 24, 377, kStripHeight - 24);
    // Clicking an entry only updates which buttons can be used.
    lbUnsent->OnClick = [this](TObject*) { ShowSelectedUnsent(); };
}

// The name of the selected report, taken from the list's index into unsentNames_. It is empty when
// the strip was never made or nothing valid is selected, and the three handlers then do nothing.
std::string TfrmMain::SelectedUnsent() const {
    const int index = lbUnsent != nullptr ? lbUnsent->ItemIndex() : -1;
    return index >= 0 && index < static_cast<int>(unsentNames_.size()) ? unsentNames_[index] : std::string();
}

void TfrmMain::ShowSelectedUnsent() {
    const int index = lbUnsent->ItemIndex();
    const bool selected = index >= 0 && index < static_cast<int>(unsentReplies_.size());
    btnUnsentSend->Enabled = selected;
    btnUnsentDelete->Enabled = selected;
    // Site's answer is usable only when the selected report has a reply kept. The index is checked
    // before it is read.
    btnUnsentReply->Enabled = selected && unsentReplies_[index];
}

// Rebuilds the list from the recorder's waiting reports, keeping unsentNames_ and unsentReplies_
// in the same order as the list entries.
void TfrmMain::ShowUnsentReports() {
    if (pnlUnsent == nullptr) {
        return;
    }
    // Read before the lists are cleared, so the same report can be selected again afterwards.
    const std::string selected = SelectedUnsent();
    const std::vector<TWaitingReport> reports = Recorder.WaitingReports();
    unsentNames_.clear();
    unsentReplies_.clear();
    lbUnsent->Items.Clear();
    for (const TWaitingReport& report : reports) {
        unsentNames_.push_back(report.Name);
        unsentReplies_.push_back(report.HasReply);
        lbUnsent->Items.Add(WaitingReportText(report));
    }
    const auto kept = std::find(unsentNames_.begin(), unsentNames_.end(), selected);
    // The earlier selection is kept by name; if that report is gone, the first entry is selected,
    // and none when nothing waits.
    lbUnsent->SetItemIndex(reports.empty()              ? -1
                           : kept != unsentNames_.end() ? static_cast<int>(kept - unsentNames_.begin())
                                                        : 0);
    ShowSelectedUnsent();

    const std::size_t unsent = reports.size();
    // This count is the one the tab title shows once a list has been made.
    unsentListed_ = unsent;
    pnlUnsent->Visible = unsent > 0;
    lblUnsent->Caption = unsent > 0 ? UnsentText(unsent) : std::string();
    // With reports waiting, the views start at 30 + 76 = 106 and are 192 − 76 = 116 high;
    // otherwise they start at 30 and are 192 high.
    const int top = unsent > 0 ? kStripTop + kStripHeight : kStripTop;
    const int height = unsent > 0 ? kViewHeight - kStripHeight : kViewHeight;
    pnlRecordBrowser->SetBounds(0, top, 377, height);
    wbRecords->SetBounds(0, 0, 377, height);
    // The Times view may not exist yet.
    if (pnlTimes != nullptr) {
        pnlTimes->SetBounds(0, top, 377, height);
        // The chart sits 26 pixels below the top of the Times view.
        chTimes->SetBounds(0, 26, 377, height - 26);
    }
}

// Reports are named, not indexed, to the recorder, so an index that changed in the meantime does
// not pick the wrong report.
void TfrmMain::btnUnsentSendClick(TObject*) {
    if (const std::string name = SelectedUnsent(); !name.empty()) {
        Recorder.SendWaiting(name);
    }
}
void TfrmMain::btnUnsentReplyClick(TObject*) {
    if (const std::string name = SelectedUnsent(); !name.empty()) {
        Recorder.ShowWaitingReply(name);
    }
}
void TfrmMain::btnUnsentDeleteClick(TObject*) {
    if (const std::string name = SelectedUnsent(); !name.empty()) {
        Recorder.DeleteWaiting(name);
    }
}

} // namespace zvr
