#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zvr::platform {
class FileSystem;
}

namespace zvr {

// Keeps the history to `keep` pages: deletes the oldest (the front of `pages`, which is in browsing order)
// until at most that many remain, and takes them out of the list. A negative `keep` turns pruning off.
//
// Only a page that is really gone leaves the list: one that vanished since it was listed, or one that
// cannot be deleted, stays listed and ends the pruning for this load, so the list never claims fewer
// pages than the folder holds. Returns how many pages were deleted, for the status line (see
// PrunedPagesText).
std::size_t PruneRecordPages(const platform::FileSystem& fs, const std::string& folder,
                             std::vector<std::string>& pages, int keep);

} // namespace zvr
