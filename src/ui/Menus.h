#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"
#include "ui/Graphics.h"

namespace zvr {

// A menu entry; it owns its sub-items. A caption of "-" is a separator.
class TMenuItem : public TObject {
  public:
    explicit TMenuItem(std::string caption = "");

    std::string Name;
    std::string Caption;
    // A key combination such as "Ctrl+Shift+F11" (see NormalizeShortCut).
    std::string ShortCut;
    bool Enabled = true;
    bool Visible = true;
    // Drawn bold; the item a double click would choose.
    bool Default = false;
    bool Checked = false;
    int Tag = 0;
    TNotifyEvent OnClick;

    // Appends a new sub-item and returns it.
    TMenuItem* Add(std::string caption);
    TMenuItem* Add(std::unique_ptr<TMenuItem> item);
    TMenuItem* Insert(int index, std::unique_ptr<TMenuItem> item);
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }

    // Searches the sub-items at every depth.
    TMenuItem* FindByName(const std::string& name) const;
    TMenuItem* FindShortCut(const std::string& key) const;

    void Click();

  private:
    TMenuItem* parent_ = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> items_;
};

class TMenu : public TComponent {
  public:
    // The root item; its sub-items are the menu's entries.
    TMenuItem Items;

  protected:
    TMenu(TForm& owner, std::string name);
};

// Opened by the program only (Popup); the page shows it until an item is
// chosen or it is dismissed. Unlike Windows' TrackPopupMenu, Popup returns at
// once: the chosen item's OnClick runs later, from its own event, which is
// where Delphi runs it too.
class TPopupMenu : public TMenu {
  public:
    TPopupMenu(TForm& owner, std::string name);
    ~TPopupMenu() override;

    TNotifyEvent OnPopup;

    // Opens the menu with its top-left corner at a screen position.
    void Popup(int x, int y);
    bool IsOpen() const;
};

// A form's menu bar. This program's only main menu is hidden: its items act
// through their shortcuts alone.
class TMainMenu : public TMenu {
  public:
    TMainMenu(TForm& owner, std::string name);
};

} // namespace zvr
