#pragma once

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
