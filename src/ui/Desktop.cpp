#include "ui/Desktop.h"

#include <algorithm>
#include <utility>

#include "ui/Form.h"
#include "ui/Menus.h"

namespace zvr {

// Holds what the person sees on the GUI thread: the forms' stacking order, the modal stack, the
// popup, the screen size and the requests waiting for the page. Changes reach the page only
// through publishHook_: Publish asks for a repaint, and PublishChanges, run from the loop's pass
// handler and when a modal loop starts, asks only for changes. The page's serving threads touch
// only the atomics that track its waits.
Desktop::Desktop(platform::EventLoop& loop) : loop_(loop) {
    // No hook can be set yet, so this Publish does nothing.
    loop_.SetPassHandler([this] { PublishChanges(); });
    Publish();
}

Desktop::~Desktop() {
    // Unhooked so the loop no longer calls PublishChanges on a destroyed desktop.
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
    // Later entries are on top; a form that was never added is left as it is.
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
    // Every reference to the form goes, its modal entries and an open popup of its own included,
    // so no entry keeps pointing at it.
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

namespace {

// Page requests are kept only until every page has surely seen them; a page that comes later must not
// replay old ones, so a few suffice.
constexpr std::size_t kKeptPageRequests = 16;
// A page polls again at once after each answer; a page silent this long has gone.
constexpr std::int64_t kPageGoneMs = 5000;
// The frame around a form's client area: the caption bar above, the border around.
constexpr int kFrame = 3;
constexpr int kCaption = 19;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Keep(std::deque<Desktop::PageRequest>& requests, Desktop::PageRequest request) {
    requests.push_back(std::move(request));
    // Oldest requests drop off first: the 17th one kept removes the first.
    while (requests.size() > kKeptPageRequests) {
        requests.pop_front();
    }
}

} // namespace

// On the default 1024x768 screen, a bordered 400x300 form asked at 900,-10 gets left min(900,
// 1024-400-3=621)=621 and top max(-10, 3+19=22)=22. The max steps run last, so when a form is
// bigger than the screen, its top-left corner stays on screen.
TPoint Desktop::KeptInside(const TForm& form, int left, int top) const {
    const int frame = form.BorderStyle == bsNone ? 0 : kFrame;
    const int caption = form.BorderStyle == bsNone ? 0 : kCaption;
    // Too big for the screen: the caption bar and the left edge stay reachable.
    left = std::min(left, Screen.Width - form.Width - frame);
    top = std::min(top, Screen.Height - form.Height - frame);
    left = std::max(left, frame);
    top = std::max(top, frame + caption);
    return {left, top};
}

void Desktop::SetScreenSize(int width, int height) {
    const bool first = !screenFromPage_;
    // Clamped to at least 1 so that a zero or negative report cannot give an empty screen.
    Screen.Width = std::max(width, 1);
    Screen.Height = std::max(height, 1);
    screenFromPage_ = true;
    for (TForm* form : forms_) {
        // Only the first report centres: the main form when it sits at 1,1 or less, and any
        // visible screen-centred form; every report keeps all forms inside.
        if (first && form == MainForm && form->Left <= 1 && form->Top <= 1) {
            form->Left = (Screen.Width - form->Width) / 2;
            form->Top = (Screen.Height - form->Height) / 2;
        } else if (first && form->Position == poScreenCenter && form->Visible) {
            form->Left = (Screen.Width - form->Width) / 2;
            form->Top = (Screen.Height - form->Height) / 2;
        }
        TPoint inside = KeptInside(*form, form->Left, form->Top);
        form->Left = inside.X;
        form->Top = inside.Y;
    }
}

void Desktop::MoveForm(TForm& form, int left, int top) {
    TPoint inside = KeptInside(form, left, top);
    form.Left = inside.X;
    form.Top = inside.Y;
}

void Desktop::Notify(const std::string& title, const std::string& body) {
    // Ids come from one counter shared with address opens, so each request can be told apart from
    // all the others.
    Keep(notifications_, PageRequest{nextRequestId_++, title, body});
    if (SystemNotify) {
        SystemNotify(title, body);
    }
}

bool Desktop::OpenInPage(const std::string& address) {
    if (!PageConnected()) {
        return false;
    }
    Keep(opens_, PageRequest{nextRequestId_++, std::string(), address});
    return true;
}

void Desktop::PageWaitBegins() {
    // Counting waits covers overlapping polls; the timestamp is set at both start and end, so the
    // gap between two polls still counts as connected.
    pageSeen_.store(true);
    pageWaits_.fetch_add(1);
    pageLastSeenMs_.store(SteadyMs());
}

void Desktop::PageWaitEnds() {
    pageWaits_.fetch_sub(1);
    pageLastSeenMs_.store(SteadyMs());
}

bool Desktop::PageConnected() const {
    // Connected while any wait is open, or for 5 seconds after the last wait began or ended.
    return pageWaits_.load() > 0 || (pageSeen_.load() && SteadyMs() - pageLastSeenMs_.load() < kPageGoneMs);
}

} // namespace zvr
