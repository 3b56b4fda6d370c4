#include "ui/Desktop.h"

#include <algorithm>
#include <utility>

#include "ui/Form.h"
#include "ui/Menus.h"

namespace zvr {

Desktop::Desktop(platform::EventLoop& loop) : loop_(loop) {
    loop_.SetPassHandler([this] { PublishChanges(); });
    Publish();
}

Desktop::~Desktop() {
    loop_.SetPassHandler(nullptr);
}

TForm* Desktop::FindForm(const std::string& name) const {
    for (TForm* form : forms_) {
        if (form->Name == name) {
            return form;
        }
    }
    return nullptr;
}

void Desktop::BringToFront(TForm& form) {
    auto it = std::find(forms_.begin(), forms_.end(), &form);
    if (it != forms_.end()) {
        forms_.erase(it);
        forms_.push_back(&form);
    }
}

void Desktop::AddForm(TForm& form) {
    forms_.push_back(&form);
}

void Desktop::RemoveForm(TForm& form) {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    modal_.erase(
        std::remove_if(modal_.begin(), modal_.end(), [&](const ModalEntry& e) { return e.Form == &form; }),
        modal_.end());
    if (popup_ != nullptr && &popup_->Owner() == &form) {
        ClosePopup();
    }
    if (MainForm == &form) {
        MainForm = nullptr;
    }
}

void Desktop::PushModal(TForm* form, const TMessageBoxState* box) {
    modal_.push_back({form, box});
}

void Desktop::PopModal() {
    if (!modal_.empty()) {
        modal_.pop_back();
    }
}

const TMessageBoxState* Desktop::ModalBox() const {
    return modal_.empty() ? nullptr : modal_.back().Box;
}

TForm* Desktop::ModalForm() const {
    return modal_.empty() ? nullptr : modal_.back().Form;
}

void Desktop::RunModal(const std::function<bool()>& done) {
    PublishChanges();
    loop_.RunUntil(done);
}

void Desktop::ShowPopup(TPopupMenu& menu, TPoint screen) {
    popup_ = &menu;
    popupPos_ = screen;
}

void Desktop::ClosePopup() {
    popup_ = nullptr;
}

void Desktop::Publish() {
    if (publishHook_) {
        publishHook_(true);
    }
}

void Desktop::PublishChanges() {
    if (publishHook_) {
        publishHook_(false);
    }
}

void Desktop::SetPublishHook(std::function<void(bool repaint)> hook) {
    publishHook_ = std::move(hook);
}

} // namespace zvr
