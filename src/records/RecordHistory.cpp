#include "records/RecordHistory.h"

#include "records/RecordHistoryMessages.h"
#include "records/RecordPageNames.h"
#include "records/RecordPagePruning.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

namespace zvr {

namespace {
// Days; how far before the next page a late page's stamp goes when no earlier page bounds it (0.86 s).
constexpr double kLateStampGap = 0.00001;
// Beside the pages: each page's name and when its race was run, one per line, tab-separated.
constexpr const char* kRaceIndexName = "RecordRaces.txt";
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
        parts_.ShowStatus(PrunedPagesText(pruned), TSeverity::Information);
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
        parts_.ShowStatus(texts::records::kPageNotWritten.Reveal() + path, TSeverity::Failure);
        return false;
    }
}

bool TRecordHistory::KeepNewPage(const std::string& text) {
    return ReplaceNewestPage(text, {});
}

bool TRecordHistory::ReplaceNewestPage(const std::string& text,
                                       const std::function<void(const std::string&)>& archived) {
    const std::string page = PagePath();
    try {
        if (parts_.Files.FileExists(page)) {
            parts_.Files.SetArchiveOnly(page);
        }
        parts_.Files.WriteFileAtomic(page, text, [&] {
            if (!parts_.Files.FileExists(page)) {
                return;
            }
            const std::string name =
                ArchivedRecordPageName(parts_.PageName(), parts_.Clock.Now(), parts_.Locale);
            if (!parts_.Files.LinkFile(page, PathOf(name))) {
                parts_.ShowStatus(texts::records::kPageNotMoved.Reveal() + page, TSeverity::Failure);
            } else if (archived) {
                archived(name);
            }
        });
        return true;
    } catch (const std::exception&) {
        parts_.ShowStatus(texts::records::kPageNotWritten.Reveal() + page, TSeverity::Failure);
        return false;
    }
}

std::string TRecordHistory::RaceIndexPath() const {
    return PathOf(kRaceIndexName);
}

std::map<std::string, double> TRecordHistory::ReadRaceIndex() const {
    std::map<std::string, double> index;
    std::string text;
    try {
        if (parts_.Files.FileExists(RaceIndexPath())) {
            text = parts_.Files.ReadFile(RaceIndexPath());
        }
    } catch (const std::exception&) {
        return index;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        double raced = 0;
        if (tab != std::string::npos &&
            std::from_chars(line.data() + tab + 1, line.data() + line.size(), raced).ec == std::errc() &&
            parts_.Files.FileExists(PathOf(line.substr(0, tab)))) {
            index[line.substr(0, tab)] = raced;
        }
        start = end + 1;
    }
    return index;
}

// The index only orders later pages: a page missing from it is taken as older than any in it.
void TRecordHistory::WriteRaceIndex(const std::map<std::string, double>& index) const {
    std::string text;
    for (const auto& [name, raced] : index) {
        char number[64];
        const auto result = std::to_chars(number, number + sizeof number, raced);
        text += name + "\t" + std::string(number, result.ptr) + "\n";
    }
    try {
        parts_.Files.WriteFileAtomic(RaceIndexPath(), text);
    } catch (const std::exception&) {
        // Without it, later pages go on as the newest; nothing is lost.
    }
}

std::string TRecordHistory::LatePageName(const std::map<std::string, double>& index, double raced) const {
    const std::string pageName = parts_.PageName();
    std::vector<std::string> pages = parts_.Files.ListFiles(PathOf(RecordPageStem(pageName) + "*.htm*"));
    SortRecordPages(pages, pageName);
    // Archived pages in browsing order with their stamps; the newest page is archived later than now.
    std::vector<double> stamps;
    std::vector<bool> earlier;
    for (const std::string& name : pages) {
        if (const std::optional<double> stamp = ArchivedPageStamp(name, pageName)) {
            stamps.push_back(*stamp);
            const auto known = index.find(name);
            earlier.push_back(known == index.end() || known->second <= raced);
        }
    }
    std::size_t after = 0; // the late page goes before archived page number `after`
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        if (earlier[i]) {
            after = i + 1;
        }
    }
    const double next = after < stamps.size() ? stamps[after] : parts_.Clock.Now();
    double stamp = after > 0 ? (stamps[after - 1] + next) / 2 : std::min(raced, next - kLateStampGap);
    // Names are written with 15 significant digits: two pages a few microseconds apart could share one.
    std::string name = ArchivedRecordPageName(pageName, stamp, parts_.Locale);
    while (parts_.Files.FileExists(PathOf(name))) {
        stamp -= kLateStampGap / 1000;
        name = ArchivedRecordPageName(pageName, stamp, parts_.Locale);
    }
    return name;
}

std::string TRecordHistory::KeepRacePage(const std::string& text, double raced) {
    std::map<std::string, double> index = ReadRaceIndex();
    const std::string newest = parts_.PageName();
    const auto newestRace = index.find(newest);
    if (raced > 0 && newestRace != index.end() && newestRace->second > raced &&
        parts_.Files.FileExists(PagePath())) {
        const std::string name = LatePageName(index, raced);
        if (!WritePage(PathOf(name), text)) {
            return {};
        }
        index[name] = raced;
        WriteRaceIndex(index);
        return PathOf(name);
    }
    const bool written = ReplaceNewestPage(text, [&](const std::string& archived) {
        if (newestRace != index.end()) {
            index[archived] = newestRace->second;
        }
    });
    if (!written) {
        return {};
    }
    index.erase(newest);
    if (raced > 0) {
        index[newest] = raced;
    }
    WriteRaceIndex(index);
    return PagePath();
}

void TRecordHistory::ArchivePage() {
    const std::string page = PagePath();
    if (!parts_.Files.FileExists(page)) {
        return;
    }
    const std::string archived =
        PathOf(ArchivedRecordPageName(parts_.PageName(), parts_.Clock.Now(), parts_.Locale));
    if (!parts_.Files.MoveFile(page, archived)) {
        parts_.ShowStatus(texts::records::kPageNotMoved.Reveal() + page, TSeverity::Failure);
    }
}

} // namespace zvr
