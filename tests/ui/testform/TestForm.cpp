/*
 * Builds a test form whose controls each leave a trace of what the user did, mostly through
 * Report, which overwrites lblResult's caption. The constructor lays out the controls at fixed
 * pixel bounds, then calls BuildList, BuildMenus and BuildDialogs. These fill the lbItems, pumTest
 * and frmWait members that later handlers use. The list's right-click handler rebuilds the pumTest
 * popup on every click, so its items always match the current selection.
 */
#include "ui/testform/TestForm.h"

#include <string>

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/Label.h"
#include "ui/Menus.h"
#include "ui/MessageBox.h"
#include "ui/Panel.h"
#include "ui/UpDown.h"
#include "ui/WebBrowser.h"

namespace zvr {

namespace {

// Formats a position as "x,y", for example 12 and 5 give "12,5".
std::string Point(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

} // namespace

TfrmTest::TfrmTest(Desktop& desktop, const std::string& folder) : TForm(desktop, "frmTest") {
    Caption = "ZVR Test Form";
    BorderStyle = bsSingle;
    SetBounds(20, 20, 560, 400);
    Color = clBlack;
    Font.Name = "Arial";
    Font.Size = 8;
    Font.Color = clWhite;

    auto* tbMain = Add<TToolBar>("tbMain", this);
    tbMain->SetBounds(0, 0, 560, 25);
    const char* groupCaptions[] = {"&One", "&Two"};
    // Both speed buttons share GroupIndex 1. Each handler captures its own button pointer so it
    // can report that button's Name.
    for (int i = 0; i < 2; ++i) {
        auto* button = Add<TSpeedButton>(i == 0 ? "sbOne" : "sbTwo", tbMain);
        // Steps of 58 with width 57 leave a one-pixel gap, placing sbOne at x 0 and sbTwo at x 58.
        button->SetBounds(i * 58, 0, 57, 25);
        button->Caption = groupCaptions[i];
        button->GroupIndex = 1;
        button->Font.Color = clBtnText;
        button->OnClick = [this, button](TObject*) { Report("pressed " + button->Name); };
    }
    // Looked up by name because the loop's pointers are gone here; the static_cast relies on
    // "sbOne" being the speed button added above.
    static_cast<TSpeedButton*>(FindComponent("sbOne"))->SetDown(true);

    auto* btnHello = Add<TButton>("btnHello", this);
    btnHello->SetBounds(8, 32, 75, 25);
    btnHello->Caption = "&Hello";
    btnHello->Font.Color = clBtnText;
    btnHello->Hint = "Says hello";
    btnHello->ShowHint = true;
    btnHello->OnClick = [this](TObject*) { Report("Hello clicked"); };

    auto* imgLogo = Add<TImage>("imgLogo", this);
    imgLogo->SetBounds(510, 30, 37, 37);
    imgLogo->Picture = "logo";

    auto* edName = Add<TEdit>("edName", this);
    edName->SetBounds(8, 64, 150, 21);
    edName->Font.Color = clMaroon;
    auto* lblEcho = Add<TLabel>("lblEcho", this);
    lblEcho->SetBounds(164, 67, 200, 16);
    lblEcho->Caption = "Name:";
    // The label is rewritten on every change, so it always echoes the whole current text after
    // "Name: ".
    edName->OnChange = [edName, lblEcho](TObject*) { lblEcho->Caption = "Name: " + edName->Text; };

    auto* edPass = Add<TEdit>("edPass", this);
    edPass->SetBounds(8, 90, 150, 21);
    edPass->PasswordChar = '#';
    edPass->Font.Color = clMaroon;
    // Only the length is reported, never the typed characters.
    edPass->OnChange = [this, edPass](TObject*) {
        Report("password length " + std::to_string(edPass->Text.size()));
    };

    auto* cbOption = Add<TCheckBox>("cbOption", this);
    cbOption->SetBounds(8, 116, 150, 17);
    cbOption->Caption = "Auto &option";
    cbOption->OnClick = [this, cbOption](TObject*) {
        Report(cbOption->Checked() ? "option on" : "option off");
    };

    auto* gbKind = Add<TGroupBox>("gbKind", this);
    gbKind->SetBounds(260, 88, 200, 62);
    gbKind->Caption = " Race kind ";
    // Each row pairs a component name with its caption; the caption is what the click handler
    // reports.
    const char* kinds[][2] = {{"rbMember", "Member"}, {"rbTour", "Tournament"}};
    for (int i = 0; i < 2; ++i) {
        auto* radio = Add<TRadioButton>(kinds[i][0], gbKind);
        // The radio buttons sit at y 18 and y 38 inside the group box.
        radio->SetBounds(10, 18 + i * 20, 150, 17);
        radio->Caption = kinds[i][1];
        radio->OnClick = [this, radio](TObject*) { Report("chose " + radio->Caption); };
    }
    // Starts with "Member" chosen.
    static_cast<TRadioButton*>(FindComponent("rbMember"))->SetChecked(true);

    auto* cbChoice = Add<TComboBox>("cbChoice", this);
    cbChoice->SetBounds(8, 140, 150, 21);
    cbChoice->Font.Color = clMaroon;
    for (const char* item : {"Alpha", "Beta", "Gamma"}) {
        cbChoice->Items.Add(item);
    }
    cbChoice->OnChange = [this, cbChoice](TObject*) { Report("picked " + cbChoice->Text()); };

    // edCount is read-only, so only the up-down changes it. The handler copies Position into the
    // edit, bounded above by SetMax(5), then reports it.
    auto* edCount = Add<TEdit>("edCount", this);
    edCount->SetBounds(8, 168, 50, 21);
    edCount->ReadOnly = true;
    edCount->Text = "0";
    edCount->Font.Color = clWindowText;
    auto* udCount = Add<TUpDown>("udCount", this);
    udCount->SetBounds(58, 168, 17, 21);
    udCount->SetMax(5);
    udCount->OnClick = [this, udCount, edCount](TObject*, TUDBtnType) {
        edCount->Text = std::to_string(udCount->Position());
        Report("count " + edCount->Text);
    };

    BuildList();

    auto* clbMembers = Add<TCheckListBox>("clbMembers", this);
    clbMembers->SetBounds(216, 196, 120, 60);
    clbMembers->Font.Color = clWindowText;
    for (const char* name : {"Bob", "alice", "Carol"}) {
        clbMembers->Items.Add(name);
    }
    clbMembers->OnClickCheck = [this, clbMembers](TObject*) {
        // Ticked names are joined with commas in list order, for example Bob and Carol give
        // "ticked Bob,Carol"; none ticked gives "ticked " with nothing after it.
        std::string ticked;
        for (int i = 0; i < clbMembers->Items.Count(); ++i) {
            if (clbMembers->Checked(i)) {
                ticked += (ticked.empty() ? "" : ",") + clbMembers->Items[i];
            }
        }
        Report("ticked " + ticked);
    };

    auto* wbLocal = Add<TWebBrowser>("wbLocal", this);
    wbLocal->SetBounds(344, 160, 208, 160);
    // The page path is joined with a backslash separator.
    wbLocal->Navigate(folder + "\\record.htm");

    // Report writes through lblResult, which is only assigned here.
    lblResult = Add<TLabel>("lblResult", this);
    lblResult->SetBounds(8, 330, 544, 16);
    lblResult->Caption = "ready";
    lblMouse = Add<TLabel>("lblMouse", this);
    lblMouse->SetBounds(8, 350, 544, 16);

    BuildMenus();
    BuildDialogs();
}

// Each report replaces the previous one, so lblResult shows only the latest event.
void TfrmTest::Report(const std::string& text) {
    lblResult->Caption = text;
}

void TfrmTest::BuildList() {
    lbItems = Add<TListBox>("lbItems", this);
    lbItems->SetBounds(8, 196, 200, 120);
    // Owner-draw fixed style makes every row 14 pixels high and sends each row's painting through
    // OnDrawItem to ListDrawItem.
    lbItems->Style = lbOwnerDrawFixed;
    lbItems->ItemHeight = 14;
    lbItems->SetMultiSelect(true);
    lbItems->Font.Color = clWindowText;
    for (int i = 1; i <= 8; ++i) {
        lbItems->Items.Add("Track " + std::to_string(i));
    }
    lbItems->OnDrawItem = [this](TControl*, int index, TRect rect, TOwnerDrawState state) {
        ListDrawItem(index, rect, state);
    };
    lbItems->OnClick = [this](TObject*) {
        std::string chosen;
        // Reports zero-based indices, for example selecting Track 1 and Track 3 gives "selected
        // 0,2".
        for (int i = 0; i < lbItems->Items.Count(); ++i) {
            if (lbItems->Selected(i)) {
                chosen += (chosen.empty() ? "" : ",") + std::to_string(i);
            }
        }
        Report("selected " + chosen);
    };
    lbItems->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
        ListMouseDown(button, shift, x, y);
    };
}

// Drawn as the track list draws its entries: every fourth one plain, the
// others italic grey, struck out grey, or on a green background.
void TfrmTest::ListDrawItem(int index, TRect rect, TOwnerDrawState) {
    TCanvas& canvas = lbItems->Canvas;
    // With eight rows, indices 0 and 4 stay plain, 1 and 5 are italic grey, 2 and 6 are struck out
    // grey, and 3 and 7 get a green background.
    switch (index % 4) {
    case 1:
        canvas.Font.Style = fsItalic;
        canvas.Font.Color = RGB(128, 128, 128);
        break;
    case 2:
        canvas.Font.Style = fsStrikeOut;
        canvas.Font.Color = RGB(128, 128, 128);
        break;
    case 3:
        canvas.Brush.Color = RGB(0, 255, 0);
        break;
    default:
        break;
    }
    // Filling the rectangle first paints the row background before the text is drawn at its
    // top-left corner.
    canvas.FillRect(rect);
    canvas.TextOut(rect.Left, rect.Top, lbItems->Items[index]);
}

void TfrmTest::ListMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The button's value is used directly as the index into these three names.
    const char* names[] = {"left", "right", "middle"};
    // For example a right click with Ctrl held at 10,20 shows "right shift=0 ctrl=1 at 10,20".
    // This is shown for every button, before the non-right clicks return.
    lblMouse->Caption = std::string(names[button]) + " shift=" + ((shift & ssShift) ? "1" : "0") +
                        " ctrl=" + ((shift & ssCtrl) ? "1" : "0") + " at " + Point(x, y);
    if (button != mbRight) {
        return;
    }
    // A negative result means the point is over no item.
    const int under = lbItems->ItemAtPos({x, y}, true);
    // A plain right click replaces the selection with the row under the cursor, or clears it over
    // empty space. With Shift or Ctrl held, the existing selection is kept.
    if (!(shift & (ssShift | ssCtrl))) {
        lbItems->ClearSelection();
        if (under >= 0) {
            lbItems->SetSelected(under, true);
        }
    }
    const int count = lbItems->SelCount();
    // With nothing selected, no popup appears.
    if (count == 0) {
        return;
    }
    // The popup is rebuilt from scratch each time, so the title item always carries the current
    // count.
    pumTest->Items.Clear();
    TMenuItem* online = pumTest->Items.Add("Online Records");
    for (const char* kind : {"Hot Lap Records", "5 Lap Records", "10 Lap Records"}) {
        TMenuItem* item = online->Add(kind);
        item->OnClick = [this, item](TObject*) { Report("menu " + item->Caption); };
    }
    TMenuItem* ask = pumTest->Items.Add("Ask Question");
    ask->OnClick = [this](TObject*) {
        int answer = GetDesktop().MessageBox("Keep the deleted track records?", "Delete tracks",
                                             MB_YESNOCANCEL | MB_ICONQUESTION);
        Report("answer " + MessageBoxButtonName(answer));
    };
    TMenuItem* never = pumTest->Items.Add("Never Shown");
    never->Visible = false;
    pumTest->Items.Add("-");
    // The title, for example "3 selected", is marked default but disabled, so it cannot be chosen.
    TMenuItem* title = pumTest->Items.Add(std::to_string(count) + " selected");
    title->Default = true;
    title->Enabled = false;
    pumTest->Items.Add("Disabled Item")->Enabled = false;
    // The click point is shifted 5 pixels right and converted to screen coordinates before the
    // popup opens there.
    TPoint screen = lbItems->ClientToScreen({x + 5, y});
    pumTest->Popup(screen.X, screen.Y);
}

void TfrmTest::BuildMenus() {
    // ListMouseDown needs pumTest to exist before any right click.
    pumTest = AddComponent<TPopupMenu>("pumTest");

    // Hidden items: only their shortcuts act.
    auto* mnuMain = AddComponent<TMainMenu>("mnuMain");
    Menu = mnuMain;
    // Both items are hidden, and u1 is nested under t1; their shortcuts still trigger the reports.
    TMenuItem* t1 = mnuMain->Items.Add("t");
    t1->Visible = false;
    t1->ShortCut = "Ctrl+Shift+F12";
    t1->OnClick = [this](TObject*) { Report("shortcut Ctrl+Shift+F12"); };
    TMenuItem* u1 = t1->Add("u");
    u1->Visible = false;
    u1->ShortCut = "Ctrl+Shift+F11";
    u1->OnClick = [this](TObject*) { Report("shortcut Ctrl+Shift+F11"); };
}

void TfrmTest::BuildDialogs() {
    auto* btnAsk = Add<TButton>("btnAsk", this);
    btnAsk->SetBounds(88, 32, 75, 25);
    btnAsk->Caption = "&Ask";
    btnAsk->Font.Color = clBtnText;
    btnAsk->OnClick = [this](TObject*) {
        // The message box is called with an empty caption and only Yes and No buttons.
        int answer = GetDesktop().MessageBox("Delete current record?", "", MB_YESNO);
        Report("answer " + MessageBoxButtonName(answer));
    };

    // A small progress dialog, like the track manager's waiting box.
    frmWait = std::make_unique<TForm>(GetDesktop(), "frmWait");
    frmWait->Caption = "Please wait";
    frmWait->BorderStyle = bsToolWindow;
    frmWait->Position = poScreenCenter;
    // The form is 264 by 79; poScreenCenter positions it rather than the zero origin given here.
    frmWait->SetBounds(0, 0, 264, 79);
    auto* lblWait = frmWait->Add<TLabel>("lblWait", frmWait.get());
    lblWait->SetBounds(8, 8, 248, 16);
    lblWait->Alignment = taCenter;
    lblWait->Caption = "Waiting on records ...";
    auto* btnCancel = frmWait->Add<TButton>("btnCancel", frmWait.get());
    btnCancel->SetBounds(94, 44, 75, 25);
    btnCancel->Caption = "Cancel";
    btnCancel->OnClick = [this](TObject*) {
        frmWait->Hide();
        Report("dialog closed");
    };

    auto* btnDialog = Add<TButton>("btnDialog", this);
    btnDialog->SetBounds(168, 32, 75, 25);
    btnDialog->Caption = "&Dialog";
    btnDialog->Font.Color = clBtnText;
    // Showing the form again reuses the same label and Cancel button built above.
    btnDialog->OnClick = [this](TObject*) { frmWait->Show(); };
}

} // namespace zvr
