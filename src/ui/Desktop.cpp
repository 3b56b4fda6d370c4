#include "ui/Desktop.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/web/Snapshot.h"

namespace zvr {

Desktop::Desktop(platform::EventLoop& loop) : loop_(loop) {
    loop_.SetPassHandler([this] { Publish(); });
    Publish();
}

Desktop::~Desktop() {
    loop_.SetPassHandler(nullptr);
    StopWaiting();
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
    Publish();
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
    if (publishing_) {
        return;
    }
    publishing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{publishing_};

    nlohmann::json snapshot = BuildSnapshot(*this);
    std::uint64_t version;
    {
        std::lock_guard lock(stateMutex_);
        if (snapshot != published_ || state_.Json.empty()) {
            published_ = snapshot;
            ++state_.Version;
            snapshot["version"] = state_.Version;
            state_.Json = snapshot.dump();
            stateChanged_.notify_all();
        }
        version = state_.Version;
    }
    auto callbacks = std::exchange(whenPublished_, {});
    for (auto& callback : callbacks) {
        callback(version);
    }
}

Desktop::State Desktop::CurrentState() const {
    std::lock_guard lock(stateMutex_);
    return state_;
}

Desktop::State Desktop::WaitForState(std::uint64_t since, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(stateMutex_);
    stateChanged_.wait_for(lock, timeout, [&] { return state_.Version > since || stopWaiting_; });
    return state_;
}

void Desktop::StopWaiting() {
    {
        std::lock_guard lock(stateMutex_);
        stopWaiting_ = true;
    }
    stateChanged_.notify_all();
}

void Desktop::WhenPublished(std::function<void(std::uint64_t)> callback) {
    whenPublished_.push_back(std::move(callback));
}

} // namespace zvr
