#include "app/RecordPostForm.h"

namespace zvr {

TfrmRecordPost::TfrmRecordPost(Desktop& desktop) : TForm(desktop, "frmRecordPost") {
    // A tool window has no border icons, so the posting cannot be closed or minimised from its frame.
    BorderStyle = bsToolWindow;
    Position = poScreenCenter;
    Width = 191;
    Height = 49;
    Caption = "";
    Font = TFont{"MS Sans Serif", 8, clWindowText, 0};

    lblMainTitle = Add<TLabel>("lblMainTitle", this);
    lblMainTitle->SetBounds(4, 6, 183, 13);
    lblMainTitle->Alignment = taCenter;
    lblMainTitle->Caption = "Posting lap time to website ...";
    lblTryCnt = Add<TLabel>("lblTryCnt", this);
    lblTryCnt->SetBounds(4, 26, 183, 13);
    lblTryCnt->Alignment = taCenter;
    lblTryCnt->Caption = "Try #1";
    Button1 = Add<TButton>("Button1", this);
    Button1->SetBounds(58, 22, 75, 25);
    Button1->Caption = "Cancel";
    Button1->Cancel = true;
    Button1->Visible = false;
}

} // namespace zvr
