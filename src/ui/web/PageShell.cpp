/*
 * Opens addresses in the connected page first, then with the host's opener, telling OnOpenFailed
 * when both fail; launching goes straight to the host.
 */
#include "ui/web/PageShell.h"

#include "ui/Desktop.h"

namespace zvr {

PageShell::PageShell(Desktop& desktop, platform::Shell& host) : desktop_(desktop), host_(host) {}

bool PageShell::Open(const std::string& address) {
    if (desktop_.OpenInPage(address) || host_.Open(address)) {
        return true;
    }
    if (OnOpenFailed) {
        OnOpenFailed(address);
    }
    return false;
}

bool PageShell::Launch(const std::string& programPath, bool showWindow) {
    return host_.Launch(programPath, showWindow);
}

} // namespace zvr
