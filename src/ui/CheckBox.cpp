/*
 * Gives check boxes and radio buttons their click behaviour before OnClick: a check box flips its
 * state, and a radio button checks itself and unchecks the radios beside it.
 */
#include "ui/CheckBox.h"

#include <utility>

namespace zvr {

TCheckBox::TCheckBox(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

void TCheckBox::UserClick() {
    checked_ = !checked_;
    Click();
}

TRadioButton::TRadioButton(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

void TRadioButton::SetChecked(bool value) {
    checked_ = value;
    // Unchecking leaves siblings alone, so a group can have none checked; the group is every radio
    // button under the same parent.
    if (value && Parent() != nullptr) {
        for (TControl* sibling : Parent()->Children()) {
            auto* radio = dynamic_cast<TRadioButton*>(sibling);
            if (radio != nullptr && radio != this) {
                radio->checked_ = false;
            }
        }
    }
}

void TRadioButton::UserClick() {
    SetChecked(true);
    Click();
}

} // namespace zvr
