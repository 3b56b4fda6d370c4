/*
 * Turns a user's click into state changes before OnClick. A button passes a non-zero ModalResult
 * to its owning form, and a grouped speed button goes down, releasing the others of its group
 * under the same parent.
 */
#include "ui/Button.h"

#include <utility>

#include "ui/Form.h"

namespace zvr {

TButton::TButton(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {
    Color = clBtnFace;
}

void TButton::UserClick() {
    // Set before Click, so the OnClick handler already sees the form's result.
    if (ModalResult != 0) {
        Owner().ModalResult = ModalResult;
    }
    Click();
}

TSpeedButton::TSpeedButton(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

void TSpeedButton::SetDown(bool value) {
    if (GroupIndex == 0) {
        down_ = false;
        return;
    }
    // As in Delphi, a pressed button of a group without AllowAllUp is only
    // released by pressing another one.
    if (value == down_ || (down_ && !AllowAllUp)) {
        return;
    }
    down_ = value;
    if (down_ && Parent() != nullptr) {
        // Only direct siblings with the same GroupIndex are released; their down_ is cleared
        // directly, so no SetDown call or event runs for them.
        for (TControl* sibling : Parent()->Children()) {
            auto* button = dynamic_cast<TSpeedButton*>(sibling);
            if (button != nullptr && button != this && button->GroupIndex == GroupIndex) {
                button->down_ = false;
            }
        }
    }
}

void TSpeedButton::UserClick() {
    if (GroupIndex != 0) {
        if (!down_) {
            SetDown(true);
        } else if (AllowAllUp) {
            SetDown(false);
        }
    }
    Click();
}

} // namespace zvr
