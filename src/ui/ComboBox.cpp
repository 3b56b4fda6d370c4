/*
 * Keeps the chosen index in step with the item list through the list's insert and remove
 * callbacks, and makes a user's choice fire OnChange.
 */
#include "ui/ComboBox.h"

#include <stdexcept>
#include <utility>

namespace zvr {

TComboBox::TComboBox(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {
    Color = clWindow;
    Items.OnInsert = [this](int index) {
        // An insert at or before the chosen entry shifts the choice by one: chosen 2, insert at 1,
        // chosen becomes 3.
        if (itemIndex_ >= index && itemIndex_ >= 0) {
            ++itemIndex_;
        }
    };
    Items.OnRemove = [this](int index) {
        // A negative index or removing the chosen entry chooses nothing; removing an earlier entry
        // moves the choice up: chosen 3, remove 1, chosen 2.
        if (index < 0 || index == itemIndex_) {
            itemIndex_ = -1;
        } else if (index < itemIndex_) {
            --itemIndex_;
        }
    };
}

void TComboBox::SetItemIndex(int index) {
    itemIndex_ = index >= 0 && index < Items.Count() ? index : -1;
}

std::string TComboBox::Text() const {
    return itemIndex_ >= 0 ? Items[itemIndex_] : std::string();
}

void TComboBox::UserSelect(int index) {
    if (index < 0 || index >= Items.Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    itemIndex_ = index;
    Fire(OnChange, this);
}

} // namespace zvr
