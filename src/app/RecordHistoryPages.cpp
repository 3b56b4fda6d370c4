#include "app/MainForm.h"

#include "platform/Clock.h"
#include "records/RecordHistoryMessages.h"
#include "records/RecordPageNames.h"

#include <exception>

namespace zvr {

std::string TfrmMain::RecordPagePath() const {
    return AppDir + "\\" + Site.RecordPageName;
}

// The page is the site's answer byte for byte, however long: a page cut at a fixed size would end in the
// middle of its HTML. It is written beside the old one and renamed over it, so a failed write leaves the
// old page whole.
bool TfrmMain::WriteRecordPage(const std::string& path, const std::string& text) {
    try {
        if (Files.FileExists(path)) {
            Files.SetArchiveOnly(path);
        }
        Files.WriteFileAtomic(path, text);
        return true;
    } catch (const std::exception&) {
        ShowStatus(MessageText(RecordHistoryMessage::PageNotWritten) + path);
        return false;
    }
}

void TfrmMain::ArchiveRecordPage() {
    const std::string page = RecordPagePath();
    if (!Files.FileExists(page)) {
        return;
    }
    const std::string archived =
        AppDir + "\\" + ArchivedRecordPageName(Site.RecordPageName, Clock.Now(), Locale);
    if (!Files.MoveFile(page, archived)) {
        ShowStatus(MessageText(RecordHistoryMessage::PageNotMoved) + page);
    }
}

} // namespace zvr
