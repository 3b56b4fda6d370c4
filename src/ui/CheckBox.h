#pragma once

#include "ui/Control.h"

namespace zvr {

class TCheckBox : public TControl {
  public:
    TCheckBox(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TCheckBox"; }

    bool Checked() const { return checked_; }
    void SetChecked(bool value) { checked_ = value; }
    // Toggles, then OnClick.
    void UserClick() override;

  private:
    bool checked_ = false;
};

// Radio buttons of one parent form a group: checking one unchecks the others.
class TRadioButton : public TControl {
  public:
    TRadioButton(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TRadioButton"; }

    bool Checked() const { return checked_; }
    void SetChecked(bool value);
    // Checks it, then OnClick.
    void UserClick() override;

  private:
    bool checked_ = false;
};

} // namespace zvr
