#pragma once

#include <functional>
#include <string>

#include "platform/Shell.h"

namespace zvr {

class Desktop;

// The shell as the window's page sees it: while a page is connected, "open" of an address opens a new tab
// from that page, where the member already is; only without a page does the host's opener run. When neither
// can open it, OnOpenFailed hears of it (the program puts it on its status line). Launching programs is the
// host's alone.
class PageShell : public platform::Shell {
  public:
    PageShell(Desktop& desktop, platform::Shell& host);

    std::function<void(const std::string& address)> OnOpenFailed;

    bool Open(const std::string& address) override;
    bool Launch(const std::string& programPath, bool showWindow) override;

  private:
    Desktop& desktop_;
    platform::Shell& host_;
};

} // namespace zvr
