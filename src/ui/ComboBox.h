#pragma once

#include "ui/Control.h"
#include "ui/Strings.h"

namespace zvr {

// A drop-down list: only its items can be chosen, and Text is the chosen one.
class TComboBox : public TControl {
  public:
    TComboBox(TForm& owner, std::string name, TWinControl* parent);
    TComboBox(const TComboBox&) = delete;
    TComboBox& operator=(const TComboBox&) = delete;
    const char* ClassName() const override { return "TComboBox"; }

    TStrings Items;
    TNotifyEvent OnChange;

    // -1 when nothing is chosen; removing the chosen entry or clearing the
    // items leaves nothing chosen.
    int ItemIndex() const { return itemIndex_; }
    // Out-of-range values choose nothing.
    void SetItemIndex(int index);
    std::string Text() const;

    // What choosing an entry in the drop-down does: ItemIndex, then OnChange.
    void UserSelect(int index);

  private:
    int itemIndex_ = -1;
};

} // namespace zvr
