/*
 * Applies user typing to a text field. Typing is refused while read-only, cut to MaxLength, and
 * fires OnChange only when the stored text differs.
 */
#include "ui/Edit.h"

#include <utility>

namespace zvr {

TEdit::TEdit(TForm& owner, std::string name, TWinControl* parent) : TControl(owner, std::move(name), parent) {
    Color = clWindow;
}

bool TEdit::UserSetText(const std::string& text) {
    if (ReadOnly) {
        return false;
    }
    std::string typed = text;
    // With MaxLength 5, typing "abcdefg" stores "abcde".
    if (MaxLength > 0 && typed.size() > static_cast<std::size_t>(MaxLength)) {
        typed.resize(static_cast<std::size_t>(MaxLength));
    }
    if (typed != Text) {
        Text = std::move(typed);
        Fire(OnChange, this);
    }
    return true;
}

} // namespace zvr
