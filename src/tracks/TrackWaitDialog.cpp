/*
 * Wraps the TfrmRecWait form as a track operation's progress display for as long as this object
 * lives.
 */
#include "tracks/TrackWaitDialog.h"

#include "tracks/RecWaitForm.h"

namespace zvr {

TTrackWaitDialog::TTrackWaitDialog(Desktop& desktop) : dialog_(std::make_unique<TfrmRecWait>(desktop)) {
    dialog_->lblMainTitle->Caption = "";
    dialog_->lblTryCnt->Caption = "";
    // Show returns at once, so the operation goes on while the dialog is visible.
    dialog_->Show();
}

TTrackWaitDialog::~TTrackWaitDialog() {
    // The form is hidden here and then freed by dialog_.
    dialog_->Hide();
}

void TTrackWaitDialog::SetTitle(const std::string& text) {
    dialog_->lblMainTitle->Caption = text;
}

void TTrackWaitDialog::SetDetail(const std::string& text) {
    dialog_->lblTryCnt->Caption = text;
}

} // namespace zvr
