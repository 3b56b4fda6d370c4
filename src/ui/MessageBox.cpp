/*
 * Maps MessageBox flags to buttons, button names and an icon name, and runs a message box modally
 * on the desktop. MessageBox registers a TMessageBoxState, and RunModal loops until Answer sets
 * that state's Result. The state is then removed and the answer returned.
 */
#include "ui/MessageBox.h"

#include <memory>
#include <utility>

#include "ui/Desktop.h"

namespace zvr {

std::vector<int> MessageBoxButtons(unsigned flags) {
    // The low four bits choose the button set; values with no case, such as 0x6, give OK alone.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

std::string MessageBoxButtonName(int id) {
    switch (id) {
    case IDOK:
        return "ok";
    case IDCANCEL:
        return "cancel";
    case IDABORT:
        return "abort";
    case IDRETRY:
        return "retry";
    case IDIGNORE:
        return "ignore";
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    default:
        return "";
    }
}

int MessageBoxButtonFromName(const std::string& name) {
    // Relies on the ids IDOK through IDNO being the contiguous values 1 to 7. An unknown name,
    // including "", gives 0.
    for (int id = IDOK; id <= IDNO; ++id) {
        if (MessageBoxButtonName(id) == name) {
            return id;
        }
    }
    return 0;
}

std::string MessageBoxIconName(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONEXCLAMATION:
        return "exclamation";
    case MB_ICONINFORMATION:
        return "information";
    default:
        return "";
    }
}

// MB_YESNO gives {IDYES, IDNO}; there is no Cancel, so IDNO is returned. MB_OK gives IDOK, its
// only button.
int MessageBoxDismissResult(unsigned flags) {
    auto buttons = MessageBoxButtons(flags);
    for (int wanted : {IDCANCEL, IDNO}) {
        for (int button : buttons) {
            if (button == wanted) {
                return button;
            }
        }
    }
    return buttons.front();
}

int Desktop::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    auto owned = std::make_unique<TMessageBoxState>();
    owned->Id = nextBoxId_++;
    owned->Text = text;
    owned->Caption = caption;
    owned->Flags = flags;
    TMessageBoxState* box = owned.get();
    boxes_.push_back(std::move(owned));
    // Any open popup is closed before the box becomes modal.
    ClosePopup();
    PushModal(nullptr, box);

    RunModal([box] { return box->Result != 0; });

    // Result is still 0 only when the modal loop ended without an answer.
    int result = box->Result != 0 ? box->Result : MessageBoxDismissResult(flags);
    PopModal();
    // The state is freed here; box is not used after this loop.
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        if (it->get() == box) {
            boxes_.erase(it);
            break;
        }
    }
    Publish();
    return result;
}

// Only an unanswered box with this id can be answered, and only with one of its offered buttons. A
// second answer or an unknown id returns false.
bool Desktop::Answer(int boxId, int button) {
    for (auto& box : boxes_) {
        if (box->Id == boxId && box->Result == 0) {
            for (int offered : MessageBoxButtons(box->Flags)) {
                if (offered == button) {
                    box->Result = button;
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

} // namespace zvr
