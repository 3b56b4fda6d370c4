/*
 * Runs a top-level window's life. The form registers with the desktop and leaves it on
 * destruction, owns every component made on it, and finds them by name without regard to case.
 * Show centres and raises the form, and Close lets OnClose veto before hiding it; for the main
 * form, Close also ends the desktop's loop. ShowModal runs a nested desktop loop between PushModal
 * and PopModal until ModalResult is set or the form is hidden. Shortcut keys go to the main menu
 * first, then to OnShortCut.
 */
#include "ui/Form.h"

#include <algorithm>
#include <cctype>

#include "ui/Desktop.h"
#include "ui/Menus.h"

namespace zvr {

namespace {

// Compares byte by byte through std::tolower, passing each byte as unsigned char so bytes above
// 127 are not handed over as negative values.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

// The form is its own owner and has no parent.
TForm::TForm(Desktop& desktop, std::string name)
    : TWinControl(*this, std::move(name), nullptr), desktop_(&desktop) {
    Visible = false;
    desktop_->AddForm(*this);
}

TForm::~TForm() {
    desktop_->RemoveForm(*this);
    // Parents may go before their children (a control can be moved to a
    // container made after it), so the links go first.
    for (auto& component : components_) {
        if (auto* control = dynamic_cast<TControl*>(component.get())) {
            control->parent_ = nullptr;
        }
        if (auto* container = dynamic_cast<TWinControl*>(component.get())) {
            container->children_.clear();
        }
    }
    children_.clear();
    // Components are destroyed newest first, once no parent or child link points between them any
    // more.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

TComponent* TForm::FindComponent(const std::string& name) const {
    for (const auto& component : components_) {
        if (SameText(component->Name, name)) {
            return component.get();
        }
    }
    return nullptr;
}

void TForm::Show() {
    bool wasHidden = !Visible;
    Visible = true;
    // Centring happens only when a hidden form becomes visible, so a second Show leaves a moved
    // window in place. For example, a screen 800 wide and a form 300 wide give Left = 250.
    if (wasHidden && Position == poScreenCenter) {
        Left = (desktop_->Screen.Width - Width) / 2;
        Top = (desktop_->Screen.Height - Height) / 2;
        // On the page the screen is the browser's viewport, where the main window may stand anywhere:
        // a dialog opens over it.
        TForm* main = desktop_->MainForm;
        if (desktop_->ScreenFromPage() && main != nullptr && main != this && main->Visible) {
            TPoint over = desktop_->KeptInside(*this, main->Left + (main->Width - Width) / 2,
                                               main->Top + (main->Height - Height) / 2);
            Left = over.X;
            Top = over.Y;
        }
    }
    desktop_->BringToFront(*this);
    if (wasHidden) {
        Fire(OnShow, this);
    }
}

void TForm::Hide() {
    Visible = false;
}

void TForm::Close() {
    TCloseAction action = caHide;
    Fire(OnClose, this, action);
    if (action == caNone) {
        return;
    }
    // A modal form closed without a result reports IDCANCEL.
    if (modal_ && ModalResult == 0) {
        ModalResult = IDCANCEL;
    }
    Hide();
    if (desktop_->MainForm == this) {
        desktop_->Closed = true;
        desktop_->Publish();
        desktop_->Loop().Quit();
    }
}

int TForm::ShowModal() {
    modal_ = true;
    ModalResult = 0;
    Show();
    desktop_->PushModal(this, nullptr);
    // The nested loop stops once a result is set or the form is hidden, for example by Close.
    desktop_->RunModal([this] { return ModalResult != 0 || !Visible; });
    desktop_->PopModal();
    modal_ = false;
    Hide();
    return ModalResult;
}

bool TForm::HandleShortCut(const std::string& key) {
    if (Menu != nullptr) {
        if (TMenuItem* item = Menu->Items.FindShortCut(key)) {
            if (item->Enabled) {
                item->Click();
                return true;
            }
        }
    }
    bool handled = false;
    Fire(OnShortCut, key, handled);
    return handled;
}

} // namespace zvr
