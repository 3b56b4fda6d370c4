/*
 * Builds the progress window's fixed layout: a title line, an empty line for the try count, and a
 * centred Cancel button.
 */
#include "tracks/RecWaitForm.h"

namespace zvr {

TfrmRecWait::TfrmRecWait(Desktop& desktop) : TForm(desktop, "frmRecWait") {
    BorderStyle = bsToolWindow;
    Position = poScreenCenter;
    Width = 264;
    Height = 79;
    Caption = "";

    lblMainTitle = Add<TLabel>("lblMainTitle", this);
    lblMainTitle->SetBounds(4, 6, 256, 14);
    lblMainTitle->Alignment = taCenter;
    lblMainTitle->Caption = "Waiting on records ...";
    lblTryCnt = Add<TLabel>("lblTryCnt", this);
    lblTryCnt->SetBounds(4, 24, 256, 14);
    lblTryCnt->Alignment = taCenter;
    Button1 = Add<TButton>("Button1", this);
    Button1->SetBounds(95, 46, 75, 25);
    Button1->Caption = "Cancel";
    Button1->Cancel = true;
    // The lambda captures this, so the handler calls into the form that owns the button.
    Button1->OnClick = [this](TObject* s) { Button1Click(s); };
}

// Only hides the window; nothing is stopped or signalled.
void TfrmRecWait::Button1Click(TObject*) {
    Hide();
}

} // namespace zvr
