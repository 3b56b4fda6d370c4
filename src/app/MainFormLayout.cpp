/*
 * Builds the whole main window in code: the form's own look, a toolbar of panel buttons, five
 * full-size panels stacked on one rectangle, a hidden test panel, the status bar, a hidden menu
 * whose shortcuts still act, and two idle timers. Each control is made by Add under its parent,
 * then sized and labelled by Place. Small lambdas keep the repeated styling of panels, edits and
 * buttons in one spot. Every event is wired to a TfrmMain handler through a lambda that captures
 * this. CreateSiteClients and AttachTrackPanel run last, after every control above has been
 * created.
 */
#include "app/MainForm.h"

#include <string>

namespace zvr {

namespace {

// Places a control and gives it its texts; a hint is shown only where one is set.
template <class T>
T* Place(T* control, int left, int top, int width, int height, std::string caption = "",
         std::string hint = "") {
    control->SetBounds(left, top, width, height);
    control->Caption = std::move(caption);
    // An empty hint leaves Hint and ShowHint as they were, so Place never clears a hint set
    // earlier on the same control.
    if (!hint.empty()) {
        control->Hint = std::move(hint);
        control->ShowHint = true;
    }
    return control;
}

// Controls that draw on the system's face or window colour get dark text; everything else on the black
// window keeps the window's white.
void DarkText(TControl* control) {
    control->Font.Color = clWindowText;
}

// Only styles the label as a link (aqua, underlined, hand cursor); what a click does comes from
// the label's own OnClick.
void MakeLink(TLabel* label) {
    label->Font.Color = clAqua;
    label->Font.Style = fsUnderline;
    label->Cursor = crHandPoint;
}

} // namespace

void TfrmMain::CreateControls() {
    Caption = "ZVR ZOZEZI MCM 2 Recorder";
    BorderStyle = bsSingle;
    // 393 by 307 is the frame everything below is laid out against: the toolbar takes 0 to 25, the
    // panels 32 to 281, and the status bar 288 to 307.
    Width = 393;
    Height = 307;
    Color = clBlack;
    Font = TFont{"Arial", 8, clWhite, 0};
    OnShow = [this](TObject* sender) { FormShow(sender); };

    // Toolbar: five grouped panel buttons and the exit button, a narrow gap between neighbours.
    tbMain = Place(Add<TToolBar>("tbMain", this), 0, 0, 393, 25);
    // Button i starts at i × 65, so the exit button at index 5 starts at 325 and ends at 382,
    // inside the 393-wide bar.
    constexpr int kButtonWidth = 57;
    constexpr int kGap = 8;
    auto toolButton = [this](const char* name, int index, const char* caption, bool grouped) {
        auto* button = Place(Add<TSpeedButton>(name, tbMain), index * (kButtonWidth + kGap), 1, kButtonWidth,
                             22, caption);
        // The five panel buttons share group 1; the exit button gets 0, which keeps it out of that
        // group.
        button->GroupIndex = grouped ? 1 : 0;
        DarkText(button);
        return button;
    };
    sbSetup = toolButton("sbSetup", 0, "&Setup", true);
    sbRecorder = toolButton("sbRecorder", 1, "&Recorder", true);
    sbRecords = toolButton("sbRecords", 2, "Re&cords", true);
    sbTrackMgr = toolButton("sbTrackMgr", 3, "Tr&acks", true);
    sbAbout = toolButton("sbAbout", 4, "&Help", true);
    sbExit = toolButton("sbExit", 5, "E&XIT!", false);
    // Setup starts pressed to match pnlSetup, the only panel made visible at start.
    sbSetup->SetDown(true);
    sbSetup->OnClick = [this](TObject* s) { sbSetupClick(s); };
    sbRecorder->OnClick = [this](TObject* s) { sbRecorderClick(s); };
    sbRecords->OnClick = [this](TObject* s) { sbRecordsClick(s); };
    sbTrackMgr->OnClick = [this](TObject* s) { sbTrackMgrClick(s); };
    sbAbout->OnClick = [this](TObject* s) { sbAboutClick(s); };
    sbExit->OnClick = [this](TObject* s) { sbExitClick(s); };

    // The five panels share one place; exactly one shows at a time.
    auto mainPanel = [this](const char* name, const char* caption = "") {
        // Each panel covers 8,32 to 385,281 and starts hidden, with no bevel, on black.
        auto* panel = Place(Add<TPanel>(name, this), 8, 32, 377, 249, caption);
        panel->Color = clBlack;
        panel->BevelOuter = bvNone;
        panel->Visible = false;
        return panel;
    };
    auto edit = [this](const char* name, TWinControl* parent, int left, int top, int width,
                       const char* hint) {
        // Edits get the maroon field colour and a fixed height of 21; every edit made here passes
        // a hint.
        auto* field = Place(Add<TEdit>(name, parent), left, top, width, 21, "", hint);
        field->Color = clMaroon;
        return field;
    };
    auto button = [this](const char* name, TWinControl* parent, int left, int top, int width, int height,
                         const char* caption, const char* hint = "") {
        auto* b = Place(Add<TButton>(name, parent), left, top, width, height, caption, hint);
        DarkText(b);
        return b;
    };

    // 1 Setup.
    pnlSetup = mainPanel("pnlSetup");
    pnlSetup->Visible = true;
    GroupBox1 = Place(Add<TGroupBox>("GroupBox1", pnlSetup), 8, 8, 361, 121, " Record Races For ... ");
    GroupBox1->Color = clBlack;
    Place(Add<TLabel>("Label1", GroupBox1), 16, 28, 90, 14, "MCM 2 Profile:");
    cbProfiles = Place(Add<TComboBox>("cbProfiles", GroupBox1), 120, 24, 225, 21, "",
                       "Select your MCM2 profile. Make sure it matches your ZVR logon.");
    cbProfiles->Color = clMaroon;
    Place(Add<TLabel>("Label2", GroupBox1), 16, 60, 96, 14, "Member Password:");
    edMemPass = edit("edMemPass", GroupBox1, 120, 56, 225, "Enter your ZVR logon password.");
    // Typed characters show as #.
    edMemPass->PasswordChar = '#';
    rbMemRace = Place(Add<TRadioButton>("rbMemRace", GroupBox1), 16, 92, 120, 17, "Member Zozezi");
    rbTourRace = Place(Add<TRadioButton>("rbTourRace", GroupBox1), 144, 92, 130, 17, "Tournament Zozezi");
    // Member Zozezi starts checked, but both options are hidden, and their clicks go to
    // rbRaceToggleClick, which does nothing.
    rbMemRace->SetChecked(true);
    rbMemRace->Visible = false;
    rbTourRace->Visible = false;
    rbMemRace->OnClick = [this](TObject* s) { rbRaceToggleClick(s); };
    rbTourRace->OnClick = [this](TObject* s) { rbRaceToggleClick(s); };
    cbStartRecorder =
        Place(Add<TCheckBox>("cbStartRecorder", pnlSetup), 16, 140, 200, 17, "Auto record on startup",
              "If checked will start recording automatically upon launch.");
    cbShowPostDlg = Place(Add<TCheckBox>("cbShowPostDlg", pnlSetup), 16, 164, 200, 17, "Show post dialog",
                          "When checked will display a dialog when posting times.");

    // 2 Recorder.
    pnlRecorder = mainPanel("pnlRecorder");
    btnStartRec = button("btnStartRec", pnlRecorder, 8, 8, 81, 33, "RECORD",
                         "Click here to start recording your lap times!");
    btnStopRec = button("btnStopRec", pnlRecorder, 96, 8, 81, 33, "STOP", "Click here to stop recording");
    // STOP starts disabled, so only RECORD can be pressed at first.
    btnStopRec->Enabled = false;
    btnStartRec->OnClick = [this](TObject* s) { btnStartRecClick(s); };
    btnStopRec->OnClick = [this](TObject* s) { btnStopRecClick(s); };
    // The caption starts empty; tmOnlineTimer writes the mode into it and recolours it.
    lblOnlineStatus = Place(Add<TLabel>("lblOnlineStatus", pnlRecorder), 184, 2, 189, 17);
    lblOnlineStatus->Alignment = taCenter;
    lblOnlineStatus->Font = TFont{"Arial", 10, clLime, fsBold};
    Place(Add<TLabel>("Label4", pnlRecorder), 184, 25, 92, 14, "Tournament Code:");
    edTourCode = edit("edTourCode", pnlRecorder, 280, 21, 93,
                      "If in a tournament then enter the tournament code here and click the record button ");
    // The browser fills the panel below the buttons: 48 + 201 = 249, the panel's height.
    wbMain = Place(Add<TWebBrowser>("wbMain", pnlRecorder), 0, 48, 377, 201);

    // 3 Help.
    pnlAbout = mainPanel("pnlAbout");
    imgLogo = Place(Add<TImage>("imgLogo", pnlAbout), 8, 5, 37, 37);
    imgLogo->Picture = "logo";
    Label3 = Place(Add<TLabel>("Label3", pnlAbout), 56, 8, 170, 14, "Goto the ZVR Zozezi Homepage");
    MakeLink(Label3);
    Label3->OnClick = [this](TObject* s) { Label3Click(s); };
    // Label5 holds a fixed v, and the empty lblVersion sits right after it at 64, so the two read
    // as v followed by the version.
    Place(Add<TLabel>("Label5", pnlAbout), 56, 27, 8, 14, "v");
    lblVersion = Place(Add<TLabel>("lblVersion", pnlAbout), 64, 27, 100, 14);
    wbHelp = Place(Add<TWebBrowser>("wbHelp", pnlAbout), 0, 48, 377, 201);

    // 4 Records: the panel's own caption shows while the browser is hidden.
    pnlRecords = mainPanel("pnlRecords", "NO POSTED RECORDS FOUND");
    btnRecOldest = button("btnRecOldest", pnlRecords, 4, 4, 56, 22, "Oldest", "Show oldest posting");
    btnRecPrev = button("btnRecPrev", pnlRecords, 64, 4, 60, 22, "Previous", "Show previous posting");
    // The counter starts as "0 of 0", between Previous (ending at 124) and Next (starting at 252).
    lblRecCnt = Place(Add<TLabel>("lblRecCnt", pnlRecords), 128, 8, 120, 14, "0 of 0");
    lblRecCnt->Alignment = taCenter;
    btnRecNext = button("btnRecNext", pnlRecords, 252, 4, 56, 22, "Next", "Show next posting");
    btnRecNewest = button("btnRecNewest", pnlRecords, 312, 4, 60, 22, "Newest", "Show most current posting");
    // The browser gets its own panel from 30 to 222, leaving the row from 225 for the retention
    // and reload controls.
    pnlRecordBrowser = Place(Add<TPanel>("pnlRecordBrowser", pnlRecords), 0, 30, 377, 192);
    pnlRecordBrowser->BevelOuter = bvNone;
    pnlRecordBrowser->Color = clBlack;
    wbRecords = Place(Add<TWebBrowser>("wbRecords", pnlRecordBrowser), 0, 0, 377, 192);
    cbAutoRemRecords =
        Place(Add<TCheckBox>("cbAutoRemRecords", pnlRecords), 4, 229, 118, 17, "Store no more than",
              "When checked will auto delete old records from your local recorder, NOT from the "
              "server!");
    edAutoRemRecCnt = edit("edAutoRemRecCnt", pnlRecords, 124, 226, 33, "How many old records to keep");
    // The count of records to keep starts as 25.
    edAutoRemRecCnt->Text = "25";
    Place(Add<TLabel>("Label6", pnlRecords), 161, 230, 80, 14, "records locally");
    btnReload = button("btnReload", pnlRecords, 244, 225, 62, 22, "Refresh", "Reloads the old records data");
    btnDelete = button("btnDelete", pnlRecords, 310, 225, 62, 22, "Delete",
                       "Deletes currently selected old record from recorder history");
    btnRecOldest->OnClick = [this](TObject* s) { btnRecOldestClick(s); };
    btnRecPrev->OnClick = [this](TObject* s) { btnRecPrevClick(s); };
    btnRecNext->OnClick = [this](TObject* s) { btnRecNextClick(s); };
    btnRecNewest->OnClick = [this](TObject* s) { btnRecNewestClick(s); };
    btnReload->OnClick = [this](TObject* s) { btnReloadClick(s); };
    btnDelete->OnClick = [this](TObject* s) { btnDeleteClick(s); };

    // 5 Tracks: the track list on the left, online sharing on the right.
    pnlTrackMgr = mainPanel("pnlTrackMgr");
    cbTMType = Place(Add<TComboBox>("cbTMType", pnlTrackMgr), 4, 4, 104, 21, "", "Select track type");
    DarkText(cbTMType);
    // Only these two track types are listed, in this order.
    cbTMType->Items.Add("Nationals");
    cbTMType->Items.Add("Supercross");
    cbTMType->OnChange = [this](TObject* s) { cbTMTypeChange(s); };
    Button2 = button("Button2", pnlTrackMgr, 112, 3, 73, 23, "Rebuild",
                     "Rebuild your recorder track database with track information from the ZVR website");
    Button2->OnClick = [this](TObject* s) { Button2Click(s); };
    // Each filter is a box, checked at start, with a count label starting at 0 beside it, both in
    // one font style: installed plain, backed up italic, deleted underlined. The lefts 4, 65 and
    // 126 step by 61: the 15-wide box, a 2-pixel gap and the 42-wide label end at left + 59.
    auto filter = [this](const char* boxName, const char* labelName, int left, const char* hint,
                         TFontStyles style, TCheckBox*& box, TLabel*& label) {
        box = Place(Add<TCheckBox>(boxName, pnlTrackMgr), left, 31, 15, 17, "", hint);
        box->SetChecked(true);
        box->Font.Style = style;
        label = Place(Add<TLabel>(labelName, pnlTrackMgr), left + 17, 32, 42, 14, "0");
        label->Font.Style = style;
    };
    filter("cbInstCnt", "lblInstCnt", 4, "When checked will show currently installed tracks", 0, cbInstCnt,
           lblInstCnt);
    filter("cbBackCnt", "lblBackCnt", 65, "When checked will display  backed up tracks", fsItalic, cbBackCnt,
           lblBackCnt);
    filter("cbDelCnt", "lblDelCnt", 126, "When checked will display deleted tracks", fsUnderline, cbDelCnt,
           lblDelCnt);
    cbInstCnt->OnClick = [this](TObject* s) { cbInstCntClick(s); };
    cbBackCnt->OnClick = [this](TObject* s) { cbBackCntClick(s); };
    cbDelCnt->OnClick = [this](TObject* s) { cbDelCntClick(s); };
    lbTrackList = Place(Add<TListBox>("lbTrackList", pnlTrackMgr), 4, 52, 181, 193, "",
                        "Lists tracks in the recorder database for selected track type");
    DarkText(lbTrackList);
    lbTrackList->SetMultiSelect(true);
    lbTrackList->SetSorted(true);
    // Owner-drawn with fixed 14-pixel rows, so lbTrackListDrawItem paints every row of this
    // sorted, multi-select list.
    lbTrackList->Style = lbOwnerDrawFixed;
    lbTrackList->ItemHeight = 14;
    lbTrackList->OnDrawItem = [this](TControl* c, int i, TRect r, TOwnerDrawState st) {
        lbTrackListDrawItem(c, i, r, st);
    };
    lbTrackList->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        lbTrackListMouseDown(s, b, sh, x, y);
    };
    Button4 =
        button("Button4", pnlTrackMgr, 192, 3, 181, 23, "Update Your Online Track List",
               "Sends your installed track list to the ZVR website to help others find you to race with");
    Button4->OnClick = [this](TObject* s) { Button4Click(s); };
    // The list spans 31 to 217, between Button4 (ending at 26) and Button3 (starting at 222).
    cblOnlineMem = Place(Add<TCheckListBox>("cblOnlineMem", pnlTrackMgr), 192, 31, 181, 186, "",
                         "Displays members will similiar tracks installed");
    DarkText(cblOnlineMem);
    cblOnlineMem->SetSorted(true);
    Button3 = button("Button3", pnlTrackMgr, 192, 222, 181, 23, "Get Common Tracks",
                     "Finds other members will the same tracks");
    Button3->OnClick = [this](TObject* s) { Button3Click(s); };
    // The popup menu is created with no items here.
    pumTrackMgr = AddComponent<TPopupMenu>("pumTrackMgr");

    // The hidden test panel: base64 by hand.
    pnlTest = mainPanel("pnlTest", "TEST PANEL");
    Place(Add<TLabel>("Label7", pnlTest), 16, 20, 60, 14, "Decoded");
    Edit1 = Place(Add<TEdit>("Edit1", pnlTest), 80, 16, 281, 21);
    DarkText(Edit1);
    Place(Add<TLabel>("Label8", pnlTest), 16, 52, 60, 14, "Encoded:");
    Edit2 = Place(Add<TEdit>("Edit2", pnlTest), 80, 48, 281, 21);
    DarkText(Edit2);
    btnUUStuff = button("btnUUStuff", pnlTest, 80, 80, 75, 25, "Do it!");
    btnUUStuff->OnClick = [this](TObject* s) { btnUUStuffClick(s); };

    // Status bar.
    pnlStatus = Place(Add<TPanel>("pnlStatus", this), 0, 288, 393, 19);
    pnlStatus->BevelOuter = bvNone;
    pnlStatus->Color = clBlack;
    edStatus = Place(Add<TEdit>("edStatus", pnlStatus), 0, 0, 376, 19);
    edStatus->Color = clMaroon;
    edStatus->ReadOnly = true;
    // edStatus (376) and udStatus (17) together fill the 393 width.
    udStatus = Place(Add<TUpDown>("udStatus", pnlStatus), 376, 0, 17, 19);
    DarkText(udStatus);
    // Min and max are both 0 and there is no wrap, so the arrows start with an empty range.
    udStatus->SetMin(0);
    udStatus->SetMax(0);
    udStatus->Wrap = false;
    // The handler receives allow by reference, so it can refuse a step.
    udStatus->OnChangingEx = [this](TObject* s, bool& allow, std::int16_t value, TUpDownDirection direction) {
        udStatusChangingEx(s, allow, value, direction);
    };

    // The hidden main menu: only its shortcuts act.
    MainMenu1 = AddComponent<TMainMenu>("MainMenu1");
    // Set as the form's menu so its shortcuts act, although both items are invisible.
    Menu = MainMenu1;
    t1 = MainMenu1->Items.Add("t");
    t1->Name = "t1";
    // Ctrl+Shift+F12 runs t1Click, which does nothing; Ctrl+Shift+F11 on the sub-item u1 runs
    // u1Click, which shows the test panel.
    t1->ShortCut = "Ctrl+Shift+F12";
    t1->Visible = false;
    t1->OnClick = [this](TObject* s) { t1Click(s); };
    u1 = t1->Add("u");
    u1->Name = "u1";
    u1->ShortCut = "Ctrl+Shift+F11";
    u1->Visible = false;
    u1->OnClick = [this](TObject* s) { u1Click(s); };

    // Both timers are created off with a 3000 ms interval; they tick only once enabled.
    tmRecorder = AddComponent<TTimer>("tmRecorder");
    tmRecorder->SetEnabled(false);
    tmRecorder->SetInterval(3000);
    tmRecorder->OnTimer = [this](TObject* s) { tmRecorderTimer(s); };
    tmOnline = AddComponent<TTimer>("tmOnline");
    tmOnline->SetEnabled(false);
    tmOnline->SetInterval(3000);
    tmOnline->OnTimer = [this](TObject* s) { tmOnlineTimer(s); };

    // Called only after every control above exists.
    CreateSiteClients();
    AttachTrackPanel();
}

} // namespace zvr
