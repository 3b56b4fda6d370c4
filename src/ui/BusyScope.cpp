/*
 * Greys the window's controls and shows the hourglass while the scope lives; the destructor undoes
 * both unless the scope was moved from.
 */
#include "ui/BusyScope.h"

#include <utility>

namespace zvr {

TBusyScope::TBusyScope(TScreen& screen, std::function<void(bool enabled)> setEnabled)
    : screen_(&screen), setEnabled_(std::move(setEnabled)) {
    screen_->Cursor = crHourGlass;
    setEnabled_(false);
}

// Nulling the source's screen makes its destructor return at once, so only the new scope restores
// the controls and the cursor.
TBusyScope::TBusyScope(TBusyScope&& other) noexcept
    : screen_(std::exchange(other.screen_, nullptr)), setEnabled_(std::move(other.setEnabled_)) {}

TBusyScope::~TBusyScope() {
    if (screen_ == nullptr) {
        return;
    }
    try {
        setEnabled_(true);
    } catch (...) {
        // Enabling controls does not fail; the cursor goes back regardless.
    }
    screen_->Cursor = crDefault;
}

} // namespace zvr
