#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/Control.h"

namespace zvr {

class Desktop;
class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsToolWindow };
enum TPosition { poDesigned, poScreenCenter };
enum TCloseAction { caNone, caHide };

// A top-level window: the main window, the splash, a progress dialog. It owns
// every component made on it. Left and Top are the screen position of the
// client area and Width and Height its size (the borders and caption bar
// are the page's business). A form starts hidden and registers itself with
// the desktop, which shows the visible ones.
class TForm : public TWinControl {
  public:
    TForm(Desktop& desktop, std::string name);
    ~TForm() override;

    TFormBorderStyle BorderStyle = bsSingle;
    TPosition Position = poDesigned;
    TMainMenu* Menu = nullptr;
    int ModalResult = 0;

    TNotifyEvent OnShow;
    std::function<void(TObject* sender, TCloseAction& action)> OnClose;
    // A key combination such as "Ctrl+Shift+F11" that no menu item took.
    std::function<void(const std::string& key, bool& handled)> OnShortCut;

    const char* ClassName() const override { return "TForm"; }
    Desktop& GetDesktop() const { return *desktop_; }

    // Makes a control on this form inside parent (the form itself or one of
    // its containers) and keeps it; the pointer lives as long as the form.
    template <class T, class... Args> T* Add(std::string name, TWinControl* parent, Args&&... args);
    // Makes a component without a place (timer, menu).
    template <class T, class... Args> T* AddComponent(std::string name, Args&&... args);

    // By name, without regard to case, as Delphi's FindComponent.
    TComponent* FindComponent(const std::string& name) const;
    template <class T> T* Find(const std::string& name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }
    const std::vector<std::unique_ptr<TComponent>>& Components() const { return components_; }

    // Show puts the form on top (centring it when Position asks for it) and
    // fires OnShow when it was hidden.
    void Show();
    void Hide();
    // OnClose decides; a hidden main form ends the program's loop.
    void Close();
    // Shows the form and runs a nested loop until ModalResult is set or the
    // form is hidden; returns ModalResult (0 when the program is quitting).
    int ShowModal();
    bool Modal() const { return modal_; }

    // The main menu's item with that shortcut (hidden items too), else
    // OnShortCut. Returns whether anything took the key.
    bool HandleShortCut(const std::string& key);

  private:
    template <class T> T* Keep(std::unique_ptr<T> component);

    Desktop* desktop_;
    std::vector<std::unique_ptr<TComponent>> components_;
    bool modal_ = false;
};

template <class T, class... Args> T* TForm::Add(std::string name, TWinControl* parent, Args&&... args) {
    return Keep(std::make_unique<T>(*this, std::move(name), parent, std::forward<Args>(args)...));
}

template <class T, class... Args> T* TForm::AddComponent(std::string name, Args&&... args) {
    return Keep(std::make_unique<T>(*this, std::move(name), std::forward<Args>(args)...));
}

template <class T> T* TForm::Keep(std::unique_ptr<T> component) {
    T* raw = component.get();
    components_.push_back(std::move(component));
    return raw;
}

} // namespace zvr
