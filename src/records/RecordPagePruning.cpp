/*
 * Deletes the oldest listed pages until at most keep remain, and drops each one from the list only
 * once its file is gone.
 */
#include "records/RecordPagePruning.h"

#include "platform/FileSystem.h"

namespace zvr {

std::size_t PruneRecordPages(const platform::FileSystem& fs, const std::string& folder,
                             std::vector<std::string>& pages, int keep) {
    std::size_t removed = 0;
    if (keep < 0) {
        return removed;
    }
    while (pages.size() > static_cast<std::size_t>(keep)) {
        const std::string path = folder + "\\" + pages.front();
        // A missing or undeletable file stops the pruning and stays listed.
        if (!fs.FileExists(path)) {
            return removed;
        }
        fs.SetArchiveOnly(path);
        if (!fs.DeleteFile(path)) {
            return removed;
        }
        pages.erase(pages.begin());
        ++removed;
    }
    return removed;
}

} // namespace zvr
