/*
 * Turns a JSON event from the page into a user action on the desktop's forms and controls.
 * PrepareEvent checks the kind, modal state, the target's reachability and each field's type and
 * range first. It then returns a closure, or throws EventError with the reason, so a refused event
 * changes nothing. ApplyEvent answers a refusal at once. Otherwise it ties a one-shot reply to the
 * publisher's publication, runs the action and publishes. PostEvent hands the whole step to the
 * desktop's loop to run there.
 */
#include "ui/web/Events.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Charset.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Menus.h"
#include "ui/UpDown.h"
#include "ui/web/Publisher.h"

namespace zvr {

namespace {

using nlohmann::json;
using Action = std::function<void()>;

// A refused event; its text is the answer's "error".
struct EventError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The field must be a JSON string; its UTF-8 text is converted to the program's ANSI encoding
// before use.
std::string Text(const json& event, const char* field) {
    auto it = event.find(field);
    if (it == event.end() || !it->is_string()) {
        throw EventError(std::string("missing text field: ") + field);
    }
    return platform::Utf8ToAnsi(it->get<std::string>());
}

// Only JSON integers count: 3.0 or "3" refuses the event instead of being rounded or parsed.
int Integer(const json& event, const char* field) {
    auto it = event.find(field);
    if (it == event.end() || !it->is_number_integer()) {
        throw EventError(std::string("missing integer field: ") + field);
    }
    return it->get<int>();
}

// An absent field gives the fallback, but a present non-boolean one, such as 1, refuses the event.
bool Flag(const json& event, const char* field, bool fallback) {
    auto it = event.find(field);
    if (it == event.end()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        throw EventError(std::string("not a boolean: ") + field);
    }
    return it->get<bool>();
}

// Each modifier defaults to off; MouseButton adds the pressed button's own bit later.
TShiftState Keys(const json& event) {
    TShiftState shift = 0;
    if (Flag(event, "shift", false)) {
        shift |= ssShift;
    }
    if (Flag(event, "ctrl", false)) {
        shift |= ssCtrl;
    }
    if (Flag(event, "alt", false)) {
        shift |= ssAlt;
    }
    return shift;
}

// The targets the user can reach now: the modal form while one is open,
// otherwise every visible form, topmost first.
struct Target {
    TForm* Form = nullptr;           // the form itself was named
    TComponent* Component = nullptr; // a component of Form was named
};

// Walks the form list from its end, skipping invisible forms. On each form the form's own name is
// tested before its components. The first match ends the search, so a later form wins when two
// share a name.
Target FindTarget(Desktop& desktop, const std::string& name) {
    const auto& forms = desktop.Forms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        TForm* form = *it;
        if (!form->Visible) {
            continue;
        }
        if (form->Name == name) {
            return {form, nullptr};
        }
        if (TComponent* component = form->FindComponent(name)) {
            return {form, component};
        }
    }
    throw EventError("unknown control: " + name);
}

TControl* ReachableControl(const Target& target, const std::string& name) {
    // A named component must itself be a control; when only the form was named, the form is the
    // control.
    auto* control = dynamic_cast<TControl*>(target.Component != nullptr ? target.Component : target.Form);
    if (control == nullptr) {
        throw EventError("not a control: " + name);
    }
    // Showing is tested before CanReact, so a control that is both hidden and disabled is reported
    // as hidden.
    if (!control->Showing()) {
        throw EventError("hidden: " + name);
    }
    if (!control->CanReact()) {
        throw EventError("disabled: " + name);
    }
    return control;
}

// kind names the event in the refusal, e.g. "text does not apply to Button1".
template <class T> T* As(TControl* control, const std::string& name, const char* kind) {
    auto* typed = dynamic_cast<T*>(control);
    if (typed == nullptr) {
        throw EventError(std::string(kind) + " does not apply to " + name);
    }
    return typed;
}

void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) {
        throw EventError("index out of range: " + std::to_string(index));
    }
}

// The pressed button is also set in shift, so handlers see it among the held keys.
TMouseButton MouseButton(const std::string& name, TShiftState& shift) {
    if (name == "left") {
        shift |= ssLeft;
        return mbLeft;
    }
    if (name == "right") {
        shift |= ssRight;
        return mbRight;
    }
    if (name == "middle") {
        shift |= ssMiddle;
        return mbMiddle;
    }
    throw EventError("unknown button: " + name);
}

// Follows a path of indexes over the items a menu shows (hidden ones left out).
TMenuItem* MenuItemAt(TMenuItem& root, const json& path) {
    // Each step counts visible items only: with A hidden, then B and C, step 1 picks C.
    if (!path.is_array() || path.empty()) {
        throw EventError("missing menu path");
    }
    TMenuItem* item = &root;
    for (const auto& step : path) {
        if (!step.is_number_integer()) {
            throw EventError("menu path must hold indexes");
        }
        // Every item passed through below the root must be enabled; the final item is tested after
        // the loop.
        if (item != &root && !item->Enabled) {
            throw EventError("disabled menu item: " + item->Caption);
        }
        int wanted = step.get<int>();
        TMenuItem* next = nullptr;
        // shown advances only for visible items, because && skips the increment when Visible is
        // false.
        for (int i = 0, shown = 0; i < item->Count(); ++i) {
            if (item->Items(i)->Visible && shown++ == wanted) {
                next = item->Items(i);
                break;
            }
        }
        if (next == nullptr) {
            throw EventError("no menu item at index " + std::to_string(wanted));
        }
        item = next;
    }
    // The chosen item must be an enabled, non-separator leaf; an item whose children are all
    // hidden still counts as a leaf.
    if (!item->Enabled || item->IsLine()) {
        throw EventError("menu item cannot be chosen: " + item->Caption);
    }
    for (int i = 0; i < item->Count(); ++i) {
        if (item->Items(i)->Visible) {
            throw EventError("menu item opens a sub-menu: " + item->Caption);
        }
    }
    return item;
}

Action MenuEvent(Desktop& desktop, const json& event, const std::string& kind, const std::string& name) {
    Target target = FindTarget(desktop, name);
    auto* menu = dynamic_cast<TMenu*>(target.Component);
    if (menu == nullptr) {
        throw EventError("not a menu: " + name);
    }
    auto* popup = dynamic_cast<TPopupMenu*>(menu);
    if (popup != nullptr && !popup->IsOpen()) {
        throw EventError("menu is not open: " + name);
    }
    // closeMenu returns before the form-menu test, so for a main menu it is accepted too and only
    // closes any popup.
    if (kind == "closeMenu") {
        return [&desktop] { desktop.ClosePopup(); };
    }
    if (popup == nullptr && target.Form->Menu != menu) {
        throw EventError("not the form's menu: " + name);
    }
    TMenuItem* item = MenuItemAt(menu->Items, event.value("path", json()));
    // The popup closes before Click runs, so a popup that the item's handler opens stays open.
    return [&desktop, item] {
        desktop.ClosePopup();
        item->Click();
    };
}

Action AnswerEvent(Desktop& desktop, const json& event) {
    const TMessageBoxState* box = desktop.ModalBox();
    if (box == nullptr) {
        throw EventError("no message box is open");
    }
    // An absent id means the open box; any other id is refused as "modal".
    int id = event.contains("id") ? Integer(event, "id") : box->Id;
    if (id != box->Id) {
        throw EventError("modal");
    }
    // A missing or non-string button is looked up as the empty name. Whatever it maps to must be
    // among the buttons the box's flags offer.
    std::string name = event.value("button", json()).is_string() ? event["button"].get<std::string>() : "";
    int button = MessageBoxButtonFromName(name);
    bool offered = false;
    for (int candidate : MessageBoxButtons(box->Flags)) {
        offered = offered || candidate == button;
    }
    if (!offered) {
        throw EventError("the message box has no button " + name);
    }
    return [&desktop, id, button] { desktop.Answer(id, button); };
}

Action ControlEvent(Desktop& desktop, const json& event, const std::string& kind, const std::string& name) {
    Target target = FindTarget(desktop, name);
    // While a modal form is open, only events aimed at it or its components are taken.
    if (TForm* modal = desktop.ModalForm(); modal != nullptr && target.Form != modal) {
        throw EventError("modal");
    }
    // key and close must name the form itself, and they return before the Showing and CanReact
    // checks.
    if (kind == "key" || kind == "close") {
        if (target.Component != nullptr) {
            throw EventError(kind + " goes to a form, not to " + name);
        }
        TForm* form = target.Form;
        if (kind == "close") {
            return [form] { form->Close(); };
        }
        std::string key = Text(event, "key");
        return [form, key] { form->HandleShortCut(key); };
    }
    TControl* control = ReachableControl(target, name);
    if (kind == "click") {
        return [control] { control->UserClick(); };
    }
    if (kind == "dblclick") {
        return [control] { control->DblClick(); };
    }
    if (kind == "text") {
        auto* edit = As<TEdit>(control, name, "text");
        if (edit->ReadOnly) {
            throw EventError("read-only: " + name);
        }
        std::string text = Text(event, "text");
        return [edit, text] { edit->UserSetText(text); };
    }
    if (kind == "check") {
        // checked defaults to true. A radio button reacts only to checking. A plain check box is
        // clicked only when its state differs, so a repeated event does not toggle it back.
        bool checked = Flag(event, "checked", true);
        if (auto* checkList = dynamic_cast<TCheckListBox*>(control)) {
            int index = Integer(event, "index");
            CheckIndex(index, checkList->Items.Count());
            return [checkList, index, checked] { checkList->UserCheck(index, checked); };
        }
        if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
            return [radio, checked] {
                if (checked) {
                    radio->UserClick();
                }
            };
        }
        auto* box = As<TCheckBox>(control, name, "check");
        return [box, checked] {
            if (box->Checked() != checked) {
                box->UserClick();
            }
        };
    }
    // Combo boxes are tested first; any other target must be a list box, whose click selection
    // uses the shift keys and then fires Click.
    if (kind == "select") {
        int index = Integer(event, "index");
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            CheckIndex(index, combo->Items.Count());
            return [combo, index] { combo->UserSelect(index); };
        }
        auto* list = As<TCustomListBox>(control, name, "select");
        CheckIndex(index, list->Items.Count());
        TShiftState shift = Keys(event);
        return [list, index, shift] {
            list->SelectByClick(index, shift);
            list->Click();
        };
    }
    if (kind == "mousedown") {
        TShiftState shift = Keys(event);
        // An absent button means left; a non-string one becomes the empty name, which MouseButton
        // refuses.
        std::string buttonName =
            event.value("button", json("left")).is_string() ? event.value("button", "left") : "";
        TMouseButton button = MouseButton(buttonName, shift);
        int x = Integer(event, "x"), y = Integer(event, "y");
        auto* list = dynamic_cast<TCustomListBox*>(control);
        // For a left press on a list, the item at the point is selected before MouseDown and Click
        // fires after it; a negative index selects nothing.
        return [control, list, button, shift, x, y] {
            bool leftOnList = list != nullptr && button == mbLeft;
            if (leftOnList) {
                int index = list->ItemAtPos({x, y}, true);
                if (index >= 0) {
                    list->SelectByClick(index, shift);
                }
            }
            control->MouseDown(button, shift, x, y);
            if (leftOnList) {
                list->Click();
            }
        };
    }
    if (kind == "updown") {
        auto* upDown = As<TUpDown>(control, name, "updown");
        // Only "up" and "down" are accepted. Press may still step down on "up" when Min is above
        // Max.
        std::string direction =
            event.value("direction", json()).is_string() ? event.value("direction", "") : "";
        if (direction != "up" && direction != "down") {
            throw EventError("direction must be up or down");
        }
        TUDBtnType button = direction == "up" ? btNext : btPrev;
        return [upDown, button] { upDown->Press(button); };
    }
    throw EventError("unknown event kind: " + kind);
}

Action PrepareEvent(Desktop& desktop, const json& event) {
    if (!event.is_object()) {
        throw EventError("an event is a JSON object");
    }
    // A missing or non-string kind reads as empty and is refused.
    std::string kind = event.value("kind", json()).is_string() ? event["kind"].get<std::string>() : "";
    if (kind.empty()) {
        throw EventError("missing kind");
    }
    if (kind == "answer") {
        return AnswerEvent(desktop, event);
    }
    // The screen and the frames are the page's: they answer even while a box is open.
    if (kind == "screen") {
        int width = Integer(event, "width");
        int height = Integer(event, "height");
        if (width < 1 || height < 1) {
            throw EventError("the screen has no size");
        }
        return [&desktop, width, height] { desktop.SetScreenSize(width, height); };
    }
    if (kind == "move") {
        // Only form names are looked up here, so a component name or a hidden form is refused.
        TForm* form = desktop.FindForm(Text(event, "target"));
        if (form == nullptr || !form->Visible) {
            throw EventError("no such window: " + Text(event, "target"));
        }
        int left = Integer(event, "left");
        int top = Integer(event, "top");
        return [&desktop, form, left, top] { desktop.MoveForm(*form, left, top); };
    }
    // From here on an open message box refuses every event; answer, screen and move were handled
    // above.
    if (desktop.ModalBox() != nullptr) {
        throw EventError("modal");
    }
    std::string name = Text(event, "target");
    // Menu events act on the popup themselves. They return without ControlEvent's modal-form test
    // and without the popup-closing wrapper.
    if (kind == "menu" || kind == "closeMenu") {
        return MenuEvent(desktop, event, kind, name);
    }
    Action action = ControlEvent(desktop, event, kind, name);
    // Acting anywhere else dismisses an open popup menu first.
    return [&desktop, action] {
        desktop.ClosePopup();
        action();
    };
}

} // namespace

void ApplyEvent(Publisher& publisher, const nlohmann::json& event, EventReply reply) {
    Desktop& desktop = publisher.Source();
    Action action;
    try {
        action = PrepareEvent(desktop, event);
    } catch (const EventError& refused) {
        // EventError and any json exception raised while reading fields both give ok false with
        // the message, and nothing runs.
        reply({{"ok", false}, {"error", refused.what()}});
        return;
    } catch (const nlohmann::json::exception& refused) {
        reply({{"ok", false}, {"error", refused.what()}});
        return;
    }
    // The shared flag lets the reply go out at most once, with the version of the first
    // publication that calls back.
    auto answered = std::make_shared<bool>(false);
    publisher.WhenPublished([reply = std::move(reply), answered](std::uint64_t version) {
        if (!*answered) {
            *answered = true;
            reply({{"ok", true}, {"version", version}});
        }
    });
    // Publish runs even when the action throws, before the exception is passed on, so a partly
    // applied change is still published.
    try {
        action();
    } catch (...) {
        publisher.Publish();
        throw;
    }
    publisher.Publish();
}

void PostEvent(Publisher& publisher, nlohmann::json event, EventReply reply) {
    // The event and reply move into the posted task, but the publisher is held by reference and
    // must outlive it.
    publisher.Source().Loop().Post(
        [&publisher, event = std::move(event), reply = std::move(reply)]() mutable {
            ApplyEvent(publisher, event, std::move(reply));
        });
}

} // namespace zvr
