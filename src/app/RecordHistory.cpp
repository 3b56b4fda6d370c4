#include "app/MainForm.h"

#include "app/IntText.h"
#include "records/RecordPageNames.h"
#include "records/RecordPagePruning.h"
#include "ui/Desktop.h"

#include <algorithm>

namespace zvr {

namespace {
constexpr const char* kDeleteQuestion =
    "Delete current record? (This only removes the local file, go to the website to remove your actual "
    "postings)";
} // namespace

void TfrmMain::LoadRecordPages() {
    std::vector<std::string> pages =
        Files.ListFiles(AppDir + "\\" + RecordPageStem(Site.RecordPageName) + "*.htm*");
    SortRecordPages(pages, Site.RecordPageName);
    // Read before anything changes, so a limit that is no number leaves the history as it was.
    const bool prune = !pages.empty() && cbAutoRemRecords->Checked();
    const std::int32_t keep = prune ? StrToInt(edAutoRemRecCnt->Text) : -1;

    RecordPages = std::move(pages);
    RecordIndex = 0;
    PruneRecordPages(Files, AppDir, RecordPages, keep);
    if (RecordPages.empty()) {
        ShowRecordPagesBrowser(false);
        return;
    }
    RecordIndex = static_cast<std::int32_t>(RecordPages.size()) - 1;
    ShowRecordPage();
    ShowRecordPagesBrowser(true);
}

void TfrmMain::ShowRecordPagesBrowser(bool shown) {
    if (!shown) {
        lblRecCnt->Caption = "0 of 0";
    }
    // The panel's own caption, "NO POSTED RECORDS FOUND", shows through where the browser is hidden.
    for (TControl* control : std::initializer_list<TControl*>{
             lblRecCnt, pnlRecordBrowser, btnDelete, btnRecOldest, btnRecNext, btnRecPrev, btnRecNewest}) {
        control->Visible = shown;
    }
}

void TfrmMain::ShowRecordPage() {
    lblRecCnt->Caption = std::to_string(RecordIndex + 1) + " of " + std::to_string(RecordPages.size());
    wbRecords->Navigate(AppDir + "\\" + RecordPages[RecordIndex]);
}

void TfrmMain::btnReloadClick(TObject*) {
    LoadRecordPages();
}

void TfrmMain::btnRecNewestClick(TObject*) {
    if (RecordPages.empty()) {
        return;
    }
    RecordIndex = static_cast<std::int32_t>(RecordPages.size()) - 1;
    ShowRecordPage();
}

void TfrmMain::btnRecPrevClick(TObject*) {
    if (RecordPages.empty()) {
        return;
    }
    RecordIndex = std::max(RecordIndex - 1, 0);
    ShowRecordPage();
}

void TfrmMain::btnRecOldestClick(TObject*) {
    if (RecordPages.empty()) {
        return;
    }
    RecordIndex = 0;
    ShowRecordPage();
}

void TfrmMain::btnRecNextClick(TObject*) {
    if (RecordPages.empty()) {
        return;
    }
    RecordIndex = std::min(RecordIndex + 1, static_cast<std::int32_t>(RecordPages.size()) - 1);
    ShowRecordPage();
}

void TfrmMain::btnDeleteClick(TObject*) {
    if (RecordPages.empty()) {
        return;
    }
    // The page is remembered by name: while the question is open the recorder may post a race and reload
    // the history, and the page the user confirmed is the one to go, not whatever the index then points at.
    const std::string page = RecordPages[RecordIndex];
    if (GetDesktop().MessageBox(kDeleteQuestion, "", MB_YESNO) != IDYES) {
        return;
    }
    const auto listed = std::find(RecordPages.begin(), RecordPages.end(), page);
    const std::int32_t deleted =
        listed != RecordPages.end() ? static_cast<std::int32_t>(listed - RecordPages.begin()) : RecordIndex;
    const std::string path = AppDir + "\\" + page;
    Files.SetArchiveOnly(path);
    Files.DeleteFile(path);

    LoadRecordPages();
    // Show the page that followed the deleted one, or the newest when none did.
    if (RecordPages.empty()) {
        return;
    }
    if (deleted - 1 >= 0 && deleted - 1 < static_cast<std::int32_t>(RecordPages.size())) {
        RecordIndex = deleted - 1;
    } else {
        RecordIndex = static_cast<std::int32_t>(RecordPages.size()) - 1;
    }
    btnRecNextClick(btnRecNext);
}

} // namespace zvr
