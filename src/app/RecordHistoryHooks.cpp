/*
 * Gathers what the record history needs from the form into one TRecordHistoryParts: the shared
 * file, clock and locale services, plus lambdas that read the folder, page name and keep limit and
 * that drive the Records panel's label, browser and controls. The form's Records handlers and page
 * helpers then only forward to RecordHistory. Every lambda captures this, so the parts must not
 * outlive the form.
 */
#include "app/MainForm.h"

#include "platform/IntText.h"
#include "ui/Desktop.h"

// The form's record history and the Records panel's parts it uses.
namespace zvr {

TRecordHistoryParts TfrmMain::RecordHistoryParts() {
    return TRecordHistoryParts{
        .Files = Files,
        .Clock = Clock,
        .Locale = Locale,
        .Folder = [this] { return AppDir; },
        .PageName = [this] { return Site.RecordPageName; },
        .KeepLimit = [this]() -> std::optional<std::int32_t> {
            // An unchecked auto-remove box means no limit at all. Only when it is checked is the
            // count field's text read, at each call, so an edit takes effect on the next load.
            if (!cbAutoRemRecords->Checked()) {
                return std::nullopt;
            }
            return StrToInt(edAutoRemRecCnt->Text);
        },
        .ShowStatus = [this](const std::string& message,
                             TSeverity severity) { ShowStatus(message, severity); },
        .SetCounter = [this](const std::string& counter) { lblRecCnt->Caption = counter; },
        .Navigate = [this](const std::string& path) { wbRecords->Navigate(path); },
        .ShowBrowser =
            [this](bool shown) {
                // The panel's own caption, "NO POSTED RECORDS FOUND", shows through where the browser is
                // hidden.
                for (TControl* control :
                     std::initializer_list<TControl*>{lblRecCnt, pnlRecordBrowser, btnDelete, btnRecOldest,
                                                      btnRecNext, btnRecPrev, btnRecNewest}) {
                    control->Visible = shown;
                }
            },
        .Confirm =
            [this](const std::string& question) {
                // Only an explicit Yes counts; any other answer returns false.
                return GetDesktop().MessageBox(question, "", MB_YESNO) == IDYES;
            },
    };
}

void TfrmMain::LoadRecordPages() {
    RecordHistory.Load();
}
std::string TfrmMain::RecordPagePath() const {
    return RecordHistory.PagePath();
}
bool TfrmMain::WriteRecordPage(const std::string& path, const std::string& text) {
    return RecordHistory.WritePage(path, text);
}
void TfrmMain::btnReloadClick(TObject*) {
    RecordHistory.Load();
}
void TfrmMain::btnRecNewestClick(TObject*) {
    RecordHistory.Newest();
}
void TfrmMain::btnRecPrevClick(TObject*) {
    RecordHistory.Previous();
}
void TfrmMain::btnRecOldestClick(TObject*) {
    RecordHistory.Oldest();
}
void TfrmMain::btnRecNextClick(TObject*) {
    RecordHistory.Next();
}
void TfrmMain::btnDeleteClick(TObject*) {
    RecordHistory.DeleteShown();
}

} // namespace zvr
