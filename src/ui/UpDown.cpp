/*
 * Keeps the arrow control's Min and Max inside the signed 16-bit range, and Position between the
 * smaller and larger of the two. Each setter re-clamps Position, so setting Min or Max can move
 * it. Press works out the target, lets OnChangingEx veto it, then wraps or clamps it. OnClick
 * fires whether or not the move happened.
 */
#include "ui/UpDown.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace zvr {

namespace {

int ClampSmall(int value) {
    return std::clamp<int>(value, std::numeric_limits<std::int16_t>::min(),
                           std::numeric_limits<std::int16_t>::max());
}

} // namespace

TUpDown::TUpDown(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

void TUpDown::SetMin(int value) {
    min_ = ClampSmall(value);
    SetPosition(position_);
}

void TUpDown::SetMax(int value) {
    max_ = ClampSmall(value);
    SetPosition(position_);
}

void TUpDown::SetPosition(int value) {
    int low = std::min(min_, max_), high = std::max(min_, max_);
    position_ = std::clamp(value, low, high);
}

void TUpDown::Press(TUDBtnType button) {
    int step = button == btNext ? Increment : -Increment;
    // Windows counts the other way round when Min is above Max.
    if (min_ > max_) {
        step = -step;
    }
    int wanted = position_ + step;
    bool allow = true;
    TUpDownDirection direction = button == btNext ? updUp : updDown;
    // The handler sees the unclamped target, squeezed only into 16 bits, so at Position 100 with
    // Max 100 it is told 101.
    Fire(OnChangingEx, this, allow, static_cast<std::int16_t>(ClampSmall(wanted)), direction);
    if (allow) {
        int low = std::min(min_, max_), high = std::max(min_, max_);
        // With Wrap, passing either end jumps to the other: Position 100 of 0..100 pressed up
        // becomes 0; without Wrap it stays 100.
        if (Wrap && wanted > high) {
            position_ = low;
        } else if (Wrap && wanted < low) {
            position_ = high;
        } else {
            position_ = std::clamp(wanted, low, high);
        }
    }
    Fire(OnClick, this, button);
}

} // namespace zvr
