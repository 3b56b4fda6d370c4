#pragma once

#include "ui/Control.h"

namespace zvr {

class TButton : public TControl {
  public:
    TButton(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TButton"; }

    // Non-zero: a click also sets the form's ModalResult, ending ShowModal.
    int ModalResult = 0;
    // Enter in the button's form clicks the Default button, Escape the Cancel button.
    bool Default = false;
    bool Cancel = false;

    void UserClick() override;
};

// A toolbar button. Buttons of one parent with the same non-zero GroupIndex
// act as radio buttons: pressing one releases the others.
class TSpeedButton : public TControl {
  public:
    TSpeedButton(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TSpeedButton"; }

    int GroupIndex = 0;
    // A pressed grouped button can be released by a click of its own.
    bool AllowAllUp = false;
    bool Flat = false;

    bool Down() const { return down_; }
    // Pressing a grouped button releases the others of its group; a pressed
    // one is released only by another (unless AllowAllUp); a button without
    // a group cannot stay down.
    void SetDown(bool value);

    void UserClick() override;

  private:
    bool down_ = false;
};

} // namespace zvr
