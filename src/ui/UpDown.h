#pragma once

#include <cstdint>
#include <functional>

#include "ui/Control.h"

namespace zvr {

enum TUpDownDirection { updNone, updUp, updDown };
enum TUDBtnType { btNext, btPrev };

using TUDChangingEx = std::function<void(TObject* sender, bool& allowChange, std::int16_t newValue,
                                         TUpDownDirection direction)>;
using TUDClickEvent = std::function<void(TObject* sender, TUDBtnType button)>;

// The pair of arrow buttons. Its range is that of the Windows control, a
// 16-bit signed number: Min, Max and Position are kept inside it (values
// beyond are clamped, not wrapped as a Delphi SmallInt would), and Position
// inside Min..Max.
class TUpDown : public TControl {
  public:
    TUpDown(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TUpDown"; }

    bool Wrap = false;
    // The control whose text the arrows page through, if any.
    TControl* Associate = nullptr;
    int Increment = 1;
    // Asked before every click's change, with the position the click would
    // give before it is clamped or wrapped (so one past either end is seen).
    TUDChangingEx OnChangingEx;
    TUDClickEvent OnClick;

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);

    // A click on the up (next) or down (previous) arrow: OnChangingEx, then
    // the move if it was allowed, then OnClick.
    void Press(TUDBtnType button);

  private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

} // namespace zvr
