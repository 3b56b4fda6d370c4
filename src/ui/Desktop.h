#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "ui/Graphics.h"
#include "ui/MessageBox.h"

namespace zvr {

class TForm;
class TPopupMenu;

struct TScreen {
    TCursor Cursor = crDefault;
    int Width = 1024;
    int Height = 768;
};

// Everything a person sees at once: the forms in their stacking order, the
// modal stack of message boxes and forms, the popup menu, the screen cursor.
// All of it lives on the GUI thread. How it reaches the person is not its
// business: whatever shows it (the web front end's Publisher) hooks in and
// is told when what is shown may have changed.
class Desktop {
  public:
    explicit Desktop(platform::EventLoop& loop);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    platform::EventLoop& Loop() const { return loop_; }

    TScreen Screen;
    // The application title (task bar).
    std::string Title;
    // Closing this form ends the loop.
    TForm* MainForm = nullptr;
    // Where local files shown by web browser controls may come from (a host
    // folder), and the address prefix that serves that folder to the page.
    std::string LocalRoot;
    std::string LocalBase;

    // Stacking order, bottom first; hidden ones included.
    const std::vector<TForm*>& Forms() const { return forms_; }
    TForm* FindForm(const std::string& name) const;
    void BringToFront(TForm& form);

    // A modal message box: shown until it is answered (Answer, from an event
    // posted into the loop), while the loop keeps running timers and tasks.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
    const std::vector<std::unique_ptr<TMessageBoxState>>& MessageBoxes() const { return boxes_; }
    // False when no such box is open or it has no such button.
    bool Answer(int boxId, int button);

    // The topmost modal thing: a message box (ModalBox) or a modal form
    // (ModalForm); both null when nothing is modal.
    const TMessageBoxState* ModalBox() const;
    TForm* ModalForm() const;
    // Publishes, then runs a nested loop until done() holds or the loop quits.
    void RunModal(const std::function<bool()>& done);

    // The open popup menu, at a screen position.
    void ShowPopup(TPopupMenu& menu, TPoint screen);
    void ClosePopup();
    TPopupMenu* Popup() const { return popup_; }
    TPoint PopupPos() const { return popupPos_; }

    // Tells whatever shows the desktop that anything shown may have changed,
    // owner-drawn entries included, so they are painted again. After every
    // loop pass that ran a task or a timer and when a modal loop starts it is
    // told only to look for changes, where an owner-drawn list counts as
    // changed when its Revision() moved. Nothing happens while no one is
    // hooked in.
    void Publish();
    void SetPublishHook(std::function<void(bool repaint)> hook);

    // --- The window as a desktop program (GUI thread unless said otherwise) ---------------------------

    // A short text for the page's tab title beside the application title ("● Recording"), in UTF-8 (it
    // may hold signs the program's code page lacks), asked at every publication; empty or unset: none.
    std::function<std::string()> TitleState;
    // Set when the main window has closed and the program is ending: the page says so.
    bool Closed = false;
    // Set by the program entry when it opened a browser on the window: the splash waits for the page.
    bool PageExpected = false;

    // The page's viewport is the screen: the page reports its size. The first report centres a main
    // window that stands in the corner (at 1, 1 or less: the settings' default, or never placed); every
    // report keeps the forms inside. From then on, screen-centred dialogs open centred over the main window.
    void SetScreenSize(int width, int height);
    bool ScreenFromPage() const { return screenFromPage_; }
    // Moves a form (the user dragging its caption bar), kept inside the screen.
    void MoveForm(TForm& form, int left, int top);
    // Where a form whose frame must stay on the screen may stand.
    TPoint KeptInside(const TForm& form, int left, int top) const;

    // A desktop notification shown by the page (the page asks the user's leave once), and handed to
    // SystemNotify where the program set it (the system's own notices, seen with no page open).
    void Notify(const std::string& title, const std::string& body);
    std::function<void(const std::string& title, const std::string& body)> SystemNotify;
    // Asks the connected page to open the address in a new tab; false (nothing done) when no page is
    // connected.
    bool OpenInPage(const std::string& address);

    struct PageRequest {
        std::uint64_t Id = 0;
        std::string Title; // notification title; empty for an address to open
        std::string Text;  // notification body, or the address
    };
    const std::deque<PageRequest>& Notifications() const { return notifications_; }
    const std::deque<PageRequest>& Opens() const { return opens_; }

    // Kept by the window server around each wait of a page for the next state (any thread).
    void PageWaitBegins();
    void PageWaitEnds();
    // A page is waiting for the state now or did so within the last few seconds (any thread).
    bool PageConnected() const;
    // A page has asked for the state at least once in this run (any thread).
    bool PageSeen() const { return pageSeen_.load(); }

  private:
    friend class TForm;
    friend class TPopupMenu;
    void AddForm(TForm& form);
    void RemoveForm(TForm& form);
    void PushModal(TForm* form, const TMessageBoxState* box);
    void PopModal();

    struct ModalEntry {
        TForm* Form;
        const TMessageBoxState* Box;
    };

    platform::EventLoop& loop_;
    bool screenFromPage_ = false;
    std::uint64_t nextRequestId_ = 1;
    std::deque<PageRequest> notifications_;
    std::deque<PageRequest> opens_;
    std::atomic<int> pageWaits_{0};
    std::atomic<std::int64_t> pageLastSeenMs_{0};
    std::atomic<bool> pageSeen_{false};
    std::vector<TForm*> forms_;
    std::vector<std::unique_ptr<TMessageBoxState>> boxes_;
    std::vector<ModalEntry> modal_;
    int nextBoxId_ = 1;
    TPopupMenu* popup_ = nullptr;
    TPoint popupPos_;

    std::function<void(bool repaint)> publishHook_;
    void PublishChanges();
};

} // namespace zvr
