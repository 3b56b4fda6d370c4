#pragma once

#include "net/StatusSeverity.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Locale.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zvr {

// What the record history works with; the main window supplies its own.
struct TRecordHistoryParts {
    const platform::FileSystem& Files;
    platform::Clock& Clock; // the time stamp of an archived page
    const platform::LocaleInfo& Locale;
    // The folder the pages are kept in (the program's folder, no trailing separator) and the record page's
    // name ("zvrrecords.htm"); read at every use, as both are known only once the window has started.
    std::function<std::string()> Folder;
    std::function<std::string()> PageName;
    // How many pages to keep, read only when pages were found; nothing keeps them all. A limit that is no
    // number throws, and the history is left as it was.
    std::function<std::optional<std::int32_t>()> KeepLimit;
    TShowStatus ShowStatus;
    // The records panel: its counter ("2 of 5"), the page shown, and whether the browser and its buttons
    // show at all (hidden, the panel's own caption says there are no records).
    std::function<void(const std::string& counter)> SetCounter;
    std::function<void(const std::string& path)> Navigate;
    std::function<void(bool shown)> ShowBrowser;
    // Asks the user a yes/no question; true for yes.
    std::function<bool(const std::string& question)> Confirm;
};

// The league site's answers to posted races, kept as pages in the program's folder: the newest as the
// record page itself, the older ones archived under a time-stamped name (records/RecordPageNames.h). The
// history lists them in browsing order, oldest first, keeps them to the user's limit and browses them one
// at a time.
class TRecordHistory {
  public:
    explicit TRecordHistory(TRecordHistoryParts parts);

    // The pages' names in browsing order, and the index of the one shown.
    const std::vector<std::string>& Pages() const { return pages_; }
    std::int32_t Index() const { return index_; }

    // LoadRecordPages: lists and sorts the pages, prunes the oldest beyond the limit, and shows the newest
    // (or hides the browser when none is left).
    void Load();
    // Browsing; nothing happens while the history is empty.
    void Newest();
    void Previous();
    void Oldest();
    void Next();
    // Asks, then deletes the shown page's file and reloads, showing the page that followed it (or the
    // newest when none did). The page is remembered by name: while the question is open the recorder may
    // post a race and reload the history, and the page the user confirmed is the one to go.
    void DeleteShown();

    // The record page itself.
    std::string PagePath() const;
    // Writes a page whole, beside the old one and renamed over it, so a failed write leaves the old page
    // whole; a failure is reported as "PageNotWritten" + path and gives false.
    bool WritePage(const std::string& path, const std::string& text);
    // The site's answer to a posted race as the new record page. It is written whole beside the page first;
    // only then does the old page get its archived name (a second name, so that at every moment one of the
    // two is the record page), and the new one replaces it. A page that cannot be written is reported as
    // "PageNotWritten" and leaves the old page where it was; false then.
    bool KeepNewPage(const std::string& text);
    // The site's answer to a race run at `raced` (OLE date; 0 when unknown), kept in race order: the newest
    // record page when no page of a later race is there (as KeepNewPage), otherwise an archived page placed
    // after the pages of earlier races and before those of later ones, the newest page staying the answer
    // to the newest race. When each page's race was run is kept beside the pages (RecordRaces.txt). The path
    // of the page written; empty when it could not be written.
    std::string KeepRacePage(const std::string& text, double raced);
    // Renames the record page to its archived name; a page that cannot be moved is reported.
    void ArchivePage();
    // The counter and the browser to the current page.
    void ShowPage();

  private:
    std::string PathOf(const std::string& name) const;
    std::string RaceIndexPath() const;
    // Page name -> when its race was run; only pages that are still there.
    std::map<std::string, double> ReadRaceIndex() const;
    void WriteRaceIndex(const std::map<std::string, double>& index) const;
    // The archived name a late page gets: between the pages of the races before and after it.
    std::string LatePageName(const std::map<std::string, double>& index, double raced) const;
    void ShowBrowser(bool shown);
    // KeepNewPage's steps; `archived` is told the archived name the old page got.
    bool ReplaceNewestPage(const std::string& text, const std::function<void(const std::string&)>& archived);

    TRecordHistoryParts parts_;
    std::vector<std::string> pages_;
    std::int32_t index_ = 0;
};

} // namespace zvr
