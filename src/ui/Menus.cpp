/*
 * Builds menus as trees of TMenuItem: each item owns its sub-items through unique_ptr and points
 * back to its parent, and TMenu holds the root item. Searches walk the tree depth first, testing
 * each item before its sub-items. Popup menus are shown, closed and queried through the owning
 * form's desktop.
 */
#include "ui/Menus.h"

#include <stdexcept>
#include <utility>

#include "ui/Desktop.h"
#include "ui/Form.h"
#include "ui/ShortCut.h"

namespace zvr {

TMenuItem::TMenuItem(std::string caption) : Caption(std::move(caption)) {}

TMenuItem* TMenuItem::Add(std::string caption) {
    return Add(std::make_unique<TMenuItem>(std::move(caption)));
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) {
    return Insert(Count(), std::move(item));
}

// index equal to Count appends. The returned pointer stays valid while the item remains in the
// tree.
TMenuItem* TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
    if (index < 0 || index > Count()) {
        throw std::out_of_range("Menu index out of range");
    }
    item->parent_ = this;
    TMenuItem* raw = item.get();
    items_.insert(items_.begin() + index, std::move(item));
    return raw;
}

void TMenuItem::Delete(int index) {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("Menu index out of range");
    }
    // Erasing the unique_ptr destroys the item together with its whole subtree.
    items_.erase(items_.begin() + index);
}

void TMenuItem::Clear() {
    items_.clear();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("Menu index out of range");
    }
    return items_[static_cast<std::size_t>(index)].get();
}

TMenuItem* TMenuItem::FindByName(const std::string& name) const {
    for (const auto& item : items_) {
        if (item->Name == name) {
            return item.get();
        }
        if (TMenuItem* found = item->FindByName(name)) {
            return found;
        }
    }
    return nullptr;
}

TMenuItem* TMenuItem::FindShortCut(const std::string& key) const {
    // Normalized once, and the recursive calls receive the normalized text. An empty result
    // returns nullptr, so items without a shortcut never match.
    std::string wanted = NormalizeShortCut(key);
    if (wanted.empty()) {
        return nullptr;
    }
    for (const auto& item : items_) {
        if (NormalizeShortCut(item->ShortCut) == wanted) {
            return item.get();
        }
        if (TMenuItem* found = item->FindShortCut(wanted)) {
            return found;
        }
    }
    return nullptr;
}

void TMenuItem::Click() {
    Fire(OnClick, this);
}

TMenu::TMenu(TForm& owner, std::string name) : TComponent(owner, std::move(name)) {}

TPopupMenu::TPopupMenu(TForm& owner, std::string name) : TMenu(owner, std::move(name)) {}

TPopupMenu::~TPopupMenu() {
    // Closes the desktop's popup only when it is this menu, so the desktop is not left pointing at
    // a destroyed menu.
    if (IsOpen()) {
        Owner().GetDesktop().ClosePopup();
    }
}

void TPopupMenu::Popup(int x, int y) {
    // OnPopup fires before the menu is shown, so its handler can still change the items.
    Fire(OnPopup, this);
    Owner().GetDesktop().ShowPopup(*this, {x, y});
}

bool TPopupMenu::IsOpen() const {
    return Owner().GetDesktop().Popup() == this;
}

TMainMenu::TMainMenu(TForm& owner, std::string name) : TMenu(owner, std::move(name)) {}

} // namespace zvr
