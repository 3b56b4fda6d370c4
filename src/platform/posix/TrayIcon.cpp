/*
 * A do-nothing tray icon: the command callback is dropped, nothing is ever shown, balloons always
 * fail and the window class name is empty.
 */
#include "platform/TrayIcon.h"

namespace zvr::platform {

struct TrayIcon::Impl {};

TrayIcon::TrayIcon(std::function<void(Command)>) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::Shown() const {
    return false;
}

void TrayIcon::SetState(const std::string&, bool, bool) {}

bool TrayIcon::Balloon(const std::string&, const std::string&) {
    return false;
}

const wchar_t* TrayIcon::WindowClass() {
    return L"";
}

} // namespace zvr::platform
