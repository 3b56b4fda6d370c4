#include "records/RecordPagePruning.h"

#include "platform/FileSystem.h"

namespace zvr {

void PruneRecordPages(const platform::FileSystem& fs, const std::string& folder,
                      std::vector<std::string>& pages, int keep) {
    if (keep < 0) {
        return;
    }
    while (pages.size() > static_cast<std::size_t>(keep)) {
        const std::string path = folder + "\\" + pages.front();
        if (!fs.FileExists(path)) {
            return;
        }
        fs.SetArchiveOnly(path);
        if (!fs.DeleteFile(path)) {
            return;
        }
        pages.erase(pages.begin());
    }
}

} // namespace zvr
