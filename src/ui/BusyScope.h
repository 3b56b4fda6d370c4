#pragma once

#include "ui/Desktop.h"

#include <functional>

namespace zvr {

// Controls disabled and the hourglass shown for the length of one operation. The destructor enables them
// again and puts the default cursor back, so a failure anywhere in the operation cannot leave the window
// greyed. Scopes may nest: each one that ends enables and restores, as the operations always did.
class TBusyScope {
  public:
    // setEnabled(false) now, setEnabled(true) when the scope ends.
    TBusyScope(TScreen& screen, std::function<void(bool enabled)> setEnabled);
    ~TBusyScope();
    TBusyScope(TBusyScope&& other) noexcept;
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;
    TBusyScope& operator=(TBusyScope&&) = delete;

  private:
    TScreen* screen_;
    std::function<void(bool)> setEnabled_;
};

} // namespace zvr
