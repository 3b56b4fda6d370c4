/*
 * Reuses the held handle when the same name still reaches it; otherwise lets it go and opens the
 * name afresh.
 */
#include "platform/RewrittenFile.h"

namespace zvr::platform {

RewrittenFile::~RewrittenFile() {
    Release();
}

bool RewrittenFile::Open(const std::string& hostPath) {
    if (IsOpen() && hostPath == hostPath_ && StillHeld()) {
        return true;
    }
    Release();
    const std::intptr_t handle = OpenName(hostPath);
    if (handle == -1) {
        return false;
    }
    handle_ = handle;
    hostPath_ = hostPath;
    return true;
}

} // namespace zvr::platform
