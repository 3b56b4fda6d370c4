// Finding the game at start-up. On Linux the game lives in a Wine prefix that the member's tools keep
// somewhere of their own (platform/WinePrefixes.h): $WINEPREFIX, when set, names it and wins; otherwise
// the prefix the member chose earlier serves while it still holds the game; otherwise every place is
// searched. One prefix with the game is taken at once; among several the member chooses on the Setup panel;
// with none the no-game state takes a prefix folder typed on the Help panel. A choice is saved in the
// settings (GamePrefix) and the start-up then goes on as if the game had been found at once. On Windows the
// system's registry names the game's folder.
#include "app/MainForm.h"

#include "app/Messages.h"
#include "platform/Charset.h"
#include "platform/Registry.h"

namespace zvr {

namespace {

constexpr const char* kChooseReason = "Choose the game's Wine prefix on the Setup panel first.";

std::string TrimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A folder as the member typed or pasted it: blanks and quotes around it and separators after it dropped,
// "~" the home folder.
std::filesystem::path TypedFolder(const std::string& typed, const std::filesystem::path& home) {
    std::string text = TrimBlanks(typed);
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0]) {
        text = TrimBlanks(text.substr(1, text.size() - 2));
    }
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    const std::string utf8 = platform::AnsiToUtf8(text);
    if (utf8 == "~") {
        return home;
    }
    if (utf8.rfind("~/", 0) == 0 && !home.empty()) {
        return home / utf8.substr(2);
    }
    return std::filesystem::path(utf8);
}

} // namespace

void TfrmMain::CreateGamePrefixControls() {
    gbGamePrefixes = Add<TGroupBox>("gbGamePrefixes", pnlSetup);
    gbGamePrefixes->SetBounds(8, 8, 361, 233);
    gbGamePrefixes->Caption = " Motocross Madness 2 is in several Wine prefixes ";
    gbGamePrefixes->Color = clBlack;
    gbGamePrefixes->Visible = false;
    auto* intro = Add<TLabel>("lblGamePrefixes", gbGamePrefixes);
    intro->SetBounds(16, 22, 329, 14);
    intro->Caption = "Choose the one you race in (its game folder in brackets):";
    lbGamePrefixes = Add<TListBox>("lbGamePrefixes", gbGamePrefixes);
    lbGamePrefixes->SetBounds(16, 40, 329, 150);
    lbGamePrefixes->Font.Color = clWindowText;
    btnUseGamePrefix = Add<TButton>("btnUseGamePrefix", gbGamePrefixes);
    btnUseGamePrefix->SetBounds(16, 198, 137, 25);
    btnUseGamePrefix->Caption = "Use this prefix";
    btnUseGamePrefix->Hint = "Record from the game in the prefix selected above, now and at every start.";
    btnUseGamePrefix->ShowHint = true;
    btnUseGamePrefix->Font.Color = clWindowText;
    btnUseGamePrefix->OnClick = [this](TObject* s) { btnUseGamePrefixClick(s); };

    edGamePrefix = Add<TEdit>("edGamePrefix", pnlAbout);
    edGamePrefix->SetBounds(0, 50, 296, 21);
    edGamePrefix->Color = clMaroon;
    edGamePrefix->Hint = "Type or paste the folder of the Wine prefix the game is installed in.";
    edGamePrefix->ShowHint = true;
    edGamePrefix->Visible = false;
    btnGamePrefix = Add<TButton>("btnGamePrefix", pnlAbout);
    btnGamePrefix->SetBounds(300, 50, 77, 21);
    btnGamePrefix->Caption = "Use prefix";
    btnGamePrefix->Font.Color = clWindowText;
    btnGamePrefix->Visible = false;
    btnGamePrefix->OnClick = [this](TObject* s) { btnGamePrefixClick(s); };
}

bool TfrmMain::LocateGame() {
    if (!platform::HostUsesWinePrefixes()) {
        GameDir = platform::Registry(Files.Paths().Prefix()).ReadString(kGameKey, kGameValue);
        if (GameDir.empty() || !Files.FileExists(GameDir + kGameProof)) {
            GameDir.clear();
            ShowNoGameState();
            return false;
        }
        UseGamePlace({{}, GameDir, GameDir}, false);
        return true;
    }

    const std::filesystem::path& home = searchRoots_.Home;
    if (!winePrefix_.empty()) {
        if (std::optional<std::string> gameDir = GameDirInPrefix(winePrefix_)) {
            UseGamePlace({winePrefix_, *gameDir, DescribePrefix("WINEPREFIX", winePrefix_, home)}, false);
            return true;
        }
        ShowNoGameState();
        return false;
    }

    if (const std::string saved = SavedGamePrefix(); !saved.empty()) {
        const std::filesystem::path prefix = platform::AnsiToUtf8(saved);
        if (std::optional<std::string> gameDir = GameDirInPrefix(prefix)) {
            UseGamePlace({prefix, *gameDir, DescribePrefix("chosen", prefix, home)}, false);
            return true;
        }
        ShowStatus(texts::shell::kChosenPrefixLost.Reveal() + saved, TSeverity::Warning);
    }

    GamePrefixes = FindGameInPrefixes(searchRoots_);
    if (GamePrefixes.size() == 1) {
        UseGamePlace(GamePrefixes.front(), false);
        return true;
    }
    if (GamePrefixes.empty()) {
        ShowNoGameState();
    } else {
        ShowPrefixChoice();
    }
    return false;
}

void TfrmMain::UseGamePlace(const TGamePlace& place, bool chosen) {
    if (chosen) {
        // The game is used for this run even when the choice cannot be kept; the handler says why.
        try {
            SaveGamePrefix(platform::Utf8ToAnsi(place.Prefix.string()));
        } catch (...) {
            AppException(this, std::current_exception());
        }
    }
    if (platform::HostUsesWinePrefixes()) {
        Files = platform::FileSystem(platform::PathMap(place.Prefix));
    }
    GameDir = place.GameDir;
    GameWhere = place.Where;
    ShowStatus(texts::shell::kGameFoundIn.Reveal() + GameWhere, TSeverity::Information);
}

void TfrmMain::ShowPrefixChoice() {
    ShowStatus(texts::shell::kGameInSeveralPrefixes.Reveal(), TSeverity::Warning);
    noGame_ = true;
    noGameReason_ = kChooseReason;
    KeepNoGameControls();
    sbRecorder->Enabled = false;
    lblVersion->Caption = GetVersionString();
    lbGamePrefixes->Items.Clear();
    for (const TGamePlace& place : GamePrefixes) {
        lbGamePrefixes->Items.Add(place.Label + "  (" + place.GameDir + ")");
    }
    lbGamePrefixes->SetItemIndex(-1);
    // The settings wait for the choice (they belong to the game's profiles), so their controls do too.
    for (TControl* control : SetupSettingsControls()) {
        control->Visible = false;
    }
    gbGamePrefixes->Visible = true;
    ShowPanel(Panel::Setup);
}

std::vector<TControl*> TfrmMain::SetupSettingsControls() const {
    return {GroupBox1, cbStartRecorder, cbShowPostDlg, cbNotify, cbLogOn, cbAppWindow};
}

void TfrmMain::btnUseGamePrefixClick(TObject*) {
    const int index = lbGamePrefixes->ItemIndex();
    if (index < 0 || index >= static_cast<int>(GamePrefixes.size())) {
        ShowStatus(texts::shell::kChoosePrefixFirst.Reveal(), TSeverity::Warning);
        return;
    }
    const TGamePlace place = GamePrefixes[static_cast<std::size_t>(index)];
    LeaveNoGameState();
    UseGamePlace(place, true);
    StartWithGame();
}

void TfrmMain::btnGamePrefixClick(TObject*) {
    const std::filesystem::path prefix = TypedFolder(edGamePrefix->Text, searchRoots_.Home);
    std::optional<std::string> gameDir;
    if (prefix.is_absolute()) {
        gameDir = GameDirInPrefix(prefix);
    }
    if (!gameDir) {
        ShowStatus(texts::shell::kPrefixWithoutGame.Reveal() + edGamePrefix->Text, TSeverity::Warning);
        return;
    }
    LeaveNoGameState();
    UseGamePlace({prefix, *gameDir, DescribePrefix("chosen", prefix, searchRoots_.Home)}, true);
    StartWithGame();
}

void TfrmMain::LeaveNoGameState() {
    if (!noGame_) {
        return;
    }
    noGame_ = false;
    for (TControl* control : {static_cast<TControl*>(cbTMType), static_cast<TControl*>(Button2),
                              static_cast<TControl*>(Button4), static_cast<TControl*>(Button3)}) {
        const std::string reason = noGameReason_ + " ";
        if (control->Hint.rfind(reason, 0) == 0) {
            control->Hint = control->Hint.substr(reason.size());
        }
        control->Enabled = true;
    }
    sbSetup->Enabled = true;
    sbRecorder->Enabled = true;
    gbGamePrefixes->Visible = false;
    for (TControl* control : SetupSettingsControls()) {
        control->Visible = true;
    }
    edGamePrefix->Visible = false;
    btnGamePrefix->Visible = false;
    wbHelp->SetBounds(0, 48, 377, 201);
    ShowPanel(Panel::Setup);
}

} // namespace zvr
