#pragma once

#include "platform/Locale.h"

#include <optional>
#include <string>
#include <vector>

namespace zvr {

// Record pages are the league site's answers to posted races, kept in the program's folder. The newest is
// the record page itself (<stem>.htm); when the next answer arrives it is renamed to
// <stem>-<time stamp>.htm, the time stamp being the moment of the renaming as an OLE date in general form
// with the user's decimal separator (zvrrecords-45366.604224537.htm).

// The record page name less its last four characters (".htm").
std::string RecordPageStem(const std::string& pageName);

// The name a page archived at `now` gets.
std::string ArchivedRecordPageName(const std::string& pageName, double now,
                                   const platform::LocaleInfo& locale);

// The time stamp of an archived page's name; nothing for the record page itself and for names of another
// form. Either decimal separator is read, so pages archived under another locale keep their place.
std::optional<double> ArchivedPageStamp(const std::string& fileName, const std::string& pageName);

// Puts the names found by the browse mask in browsing order: archived pages by their time stamps, oldest
// first, then the record page itself. The stamps are compared as numbers: sorted as text, a page archived at
// exactly midnight ("-46001.htm") would land after the pages of the day it starts. Any other name the mask
// finds goes before the archived pages, in word-sort order, so it is the first to be pruned.
void SortRecordPages(std::vector<std::string>& names, const std::string& pageName);

} // namespace zvr
