#include "records/RecordHistory.h"

#include "records/RecordHistoryMessages.h"
#include "records/RecordPageNames.h"
#include "records/RecordPagePruning.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace zvr {

namespace {
constexpr const char* kDeleteQuestion =
    "Delete current record? (This only removes the local file, go to the website to remove your actual "
    "postings)";
} // namespace

TRecordHistory::TRecordHistory(TRecordHistoryParts parts) : parts_(std::move(parts)) {}

std::string TRecordHistory::PathOf(const std::string& name) const {
    return parts_.Folder() + "\\" + name;
}

void TRecordHistory::Load() {
    const std::string pageName = parts_.PageName();
    // What a write broken off (a kill, a crash) left beside the page.
    parts_.Files.RemoveStaleStaging(PagePath());
    std::vector<std::string> pages = parts_.Files.ListFiles(PathOf(RecordPageStem(pageName) + "*.htm*"));
    SortRecordPages(pages, pageName);
    // Read before anything changes, so a limit that is no number leaves the history as it was.
    std::int32_t keep = -1;
    if (!pages.empty()) {
        keep = parts_.KeepLimit().value_or(-1);
    }

    pages_ = std::move(pages);
    index_ = 0;
    // Pages going without a word would look like lost races.
    const std::size_t pruned = PruneRecordPages(parts_.Files, parts_.Folder(), pages_, keep);
    if (pruned > 0) {
        parts_.ShowStatus(PrunedPagesText(pruned));
    }
    if (pages_.empty()) {
        ShowBrowser(false);
        return;
    }
    index_ = static_cast<std::int32_t>(pages_.size()) - 1;
    ShowPage();
    ShowBrowser(true);
}

void TRecordHistory::ShowBrowser(bool shown) {
    if (!shown) {
        parts_.SetCounter("0 of 0");
    }
    parts_.ShowBrowser(shown);
}

void TRecordHistory::ShowPage() {
    parts_.SetCounter(std::to_string(index_ + 1) + " of " + std::to_string(pages_.size()));
    parts_.Navigate(PathOf(pages_[index_]));
}

void TRecordHistory::Newest() {
    if (pages_.empty()) {
        return;
    }
    index_ = static_cast<std::int32_t>(pages_.size()) - 1;
    ShowPage();
}

void TRecordHistory::Previous() {
    if (pages_.empty()) {
        return;
    }
    index_ = std::max(index_ - 1, 0);
    ShowPage();
}

void TRecordHistory::Oldest() {
    if (pages_.empty()) {
        return;
    }
    index_ = 0;
    ShowPage();
}

void TRecordHistory::Next() {
    if (pages_.empty()) {
        return;
    }
    index_ = std::min(index_ + 1, static_cast<std::int32_t>(pages_.size()) - 1);
    ShowPage();
}

void TRecordHistory::DeleteShown() {
    if (pages_.empty()) {
        return;
    }
    const std::string page = pages_[index_];
    if (!parts_.Confirm(kDeleteQuestion)) {
        return;
    }
    const auto listed = std::find(pages_.begin(), pages_.end(), page);
    const std::int32_t deleted =
        listed != pages_.end() ? static_cast<std::int32_t>(listed - pages_.begin()) : index_;
    const std::string path = PathOf(page);
    parts_.Files.SetArchiveOnly(path);
    parts_.Files.DeleteFile(path);

    Load();
    // Show the page that followed the deleted one, or the newest when none did.
    if (pages_.empty()) {
        return;
    }
    if (deleted - 1 >= 0 && deleted - 1 < static_cast<std::int32_t>(pages_.size())) {
        index_ = deleted - 1;
    } else {
        index_ = static_cast<std::int32_t>(pages_.size()) - 1;
    }
    Next();
}

std::string TRecordHistory::PagePath() const {
    return PathOf(parts_.PageName());
}

// The page is the site's answer byte for byte, however long: a page cut at a fixed size would end in the
// middle of its HTML.
bool TRecordHistory::WritePage(const std::string& path, const std::string& text) {
    try {
        if (parts_.Files.FileExists(path)) {
            parts_.Files.SetArchiveOnly(path);
        }
        parts_.Files.WriteFileAtomic(path, text);
        return true;
    } catch (const std::exception&) {
        parts_.ShowStatus(texts::records::kPageNotWritten.Reveal() + path);
        return false;
    }
}

bool TRecordHistory::KeepNewPage(const std::string& text) {
    const std::string page = PagePath();
    try {
        if (parts_.Files.FileExists(page)) {
            parts_.Files.SetArchiveOnly(page);
        }
        parts_.Files.WriteFileAtomic(page, text, [&] {
            if (!parts_.Files.FileExists(page)) {
                return;
            }
            const std::string archived =
                PathOf(ArchivedRecordPageName(parts_.PageName(), parts_.Clock.Now(), parts_.Locale));
            if (!parts_.Files.LinkFile(page, archived)) {
                parts_.ShowStatus(texts::records::kPageNotMoved.Reveal() + page);
            }
        });
        return true;
    } catch (const std::exception&) {
        parts_.ShowStatus(texts::records::kPageNotWritten.Reveal() + page);
        return false;
    }
}

void TRecordHistory::ArchivePage() {
    const std::string page = PagePath();
    if (!parts_.Files.FileExists(page)) {
        return;
    }
    const std::string archived =
        PathOf(ArchivedRecordPageName(parts_.PageName(), parts_.Clock.Now(), parts_.Locale));
    if (!parts_.Files.MoveFile(page, archived)) {
        parts_.ShowStatus(texts::records::kPageNotMoved.Reveal() + page);
    }
}

} // namespace zvr
