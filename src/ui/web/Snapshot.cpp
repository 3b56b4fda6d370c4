/*
 * Turns a desktop's visible state into one JSON tree for the page. BuildSnapshot walks the visible
 * forms, the open popup menu and the message boxes. Each form's controls go through ControlTree,
 * which writes the fields every control has and then lets AddKindFields add those of its kind,
 * recursing into containers. A list's entries come from the ListItemsSource the caller passes, or
 * else from ListItemsSnapshot, which paints owner-drawn lists and turns their canvas operations
 * into JSON through CanvasOpSnapshot. BrowserSource maps a browser's location to an address the
 * page can load.
 */
#include "ui/web/Snapshot.h"

#include <cctype>

#include "platform/Charset.h"
#include "ui/Button.h"
#include "ui/Chart.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Menus.h"
#include "ui/Panel.h"
#include "ui/UpDown.h"
#include "ui/WebBrowser.h"

namespace zvr {

namespace {

using nlohmann::json;

// Every string the controls hold is program text in the ANSI code page, while JSON needs UTF-8, so
// each string goes through here before it enters the tree.
std::string Utf8(const std::string& ansi) {
    return platform::AnsiToUtf8(ansi);
}

// Only two cursors are told apart; every other cursor goes out as "default".
const char* CursorName(TCursor cursor) {
    switch (cursor) {
    case crHourGlass:
        return "hourglass";
    case crHandPoint:
        return "hand";
    default:
        return "default";
    }
}

// The rectangle goes out as its four edges [Left, Top, Right, Bottom], not as a corner with width
// and height.
json Rect(const TRect& r) {
    return json::array({r.Left, r.Top, r.Right, r.Bottom});
}

json Point(const TPoint& p) {
    return json::array({p.X, p.Y});
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Unreserved characters and '/' stay as they are, so the folders stay apart; every other byte
// becomes %XX, one escape per byte of a UTF-8 sequence. For example, a space (0x20) gives "%20",
// and "é" (bytes C3 A9) gives "%C3%A9".
std::string PercentEncodePath(const std::string& utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high four bits give the first hex digit and the low four bits the second.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

// Writes one entry: its text and whether it is selected, "checked" only for a check list, and
// "ops" only when painted is given, which then holds the canvas operations that draw entry index.
json ListItemSnapshot(TCustomListBox& list, int index, const std::vector<TCanvasOp>* painted) {
    json item = {{"text", Utf8(list.Items[index])}, {"selected", list.Selected(index)}};
    if (auto* checkList = dynamic_cast<TCheckListBox*>(&list)) {
        item["checked"] = checkList->Checked(index);
    }
    if (painted != nullptr) {
        json ops = json::array();
        for (const auto& op : *painted) {
            ops.push_back(CanvasOpSnapshot(op));
        }
        item["ops"] = std::move(ops);
    }
    return item;
}

json ListItemsSnapshot(TCustomListBox& list) {
    json items = json::array();
    std::vector<std::vector<TCanvasOp>> painted;
    // Only owner-drawn lists are painted. For any other list, painted stays empty, so every entry
    // goes out without ops.
    if (list.Style == lbOwnerDrawFixed) {
        painted = list.PaintItems();
    }
    for (int i = 0; i < list.Items.Count(); ++i) {
        // If PaintItems gave fewer drawings than there are entries, the remaining entries go out
        // without ops.
        const bool drawn = static_cast<std::size_t>(i) < painted.size();
        items.push_back(ListItemSnapshot(list, i, drawn ? &painted[static_cast<std::size_t>(i)] : nullptr));
    }
    return items;
}

namespace {

// Declared ahead because AddKindFields and FormSnapshot recurse into it before it is defined.
json ControlTree(const Desktop& desktop, TControl& control, const ListItemsSource& items);

// The newest lines first, at most kHistoryShown of them: enough to read back what just happened without
// sending a long run's whole history with every change.
constexpr std::size_t kHistoryShown = 200;

// Walks back from the last line. With 500 lines, n runs from 0 to 199 and index from 499 down to
// 300, while "count" still says 500. When IsErrorLine is unset, no line is marked as an error.
json EditHistory(const TEdit& edit) {
    const std::vector<std::string>& lines = *edit.HistoryLines;
    json shown = json::array();
    for (std::size_t n = 0; n < lines.size() && n < kHistoryShown; ++n) {
        const std::size_t index = lines.size() - 1 - n;
        shown.push_back({{"text", Utf8(lines[index])},
                         {"index", index},
                         {"error", edit.IsErrorLine ? edit.IsErrorLine(index) : false}});
    }
    return {{"count", lines.size()}, {"lines", std::move(shown)}};
}

// One queue shape serves both uses: for a notification, Text is the body and goes out with the
// title; for an open, Text is the address.
json PageRequests(const std::deque<Desktop::PageRequest>& requests, bool notification) {
    json out = json::array();
    for (const auto& request : requests) {
        if (notification) {
            out.push_back({{"id", request.Id}, {"title", Utf8(request.Title)}, {"body", Utf8(request.Text)}});
        } else {
            out.push_back({{"id", request.Id}, {"url", Utf8(request.Text)}});
        }
    }
    return out;
}

// Only the first check that matches adds its fields, so a control whose class passes several of
// these casts gets only the fields of the earliest one.
void AddKindFields(const Desktop& desktop, TControl& control, json& out, const ListItemsSource& source) {
    if (auto* container = dynamic_cast<TWinControl*>(&control)) {
        out["caption"] = Utf8(control.Caption);
        if (auto* panel = dynamic_cast<TPanel*>(&control)) {
            // Any bevel that is neither none nor raised goes out as "lowered".
            out["bevel"] = panel->BevelOuter == bvNone     ? "none"
                           : panel->BevelOuter == bvRaised ? "raised"
                                                           : "lowered";
        }
        json children = json::array();
        for (TControl* child : container->Children()) {
            children.push_back(ControlTree(desktop, *child, source));
        }
        out["controls"] = std::move(children);
    } else if (auto* label = dynamic_cast<TLabel*>(&control)) {
        out["caption"] = Utf8(label->Caption);
        out["alignment"] = label->Alignment == taCenter         ? "center"
                           : label->Alignment == taRightJustify ? "right"
                                                                : "left";
        out["transparent"] = label->Transparent;
    } else if (auto* image = dynamic_cast<TImage*>(&control)) {
        out["picture"] = Utf8(image->Picture);
    } else if (auto* button = dynamic_cast<TButton*>(&control)) {
        out["caption"] = Utf8(button->Caption);
        out["default"] = button->Default;
        out["cancel"] = button->Cancel;
    } else if (auto* speed = dynamic_cast<TSpeedButton*>(&control)) {
        out["caption"] = Utf8(speed->Caption);
        out["groupIndex"] = speed->GroupIndex;
        out["down"] = speed->Down();
    } else if (auto* edit = dynamic_cast<TEdit*>(&control)) {
        out["text"] = Utf8(edit->Text);
        // A zero PasswordChar means the text is shown as typed, and it goes out as the empty
        // string; otherwise its one character goes out, converted.
        out["passwordChar"] = edit->PasswordChar == '\0' ? "" : Utf8(std::string(1, edit->PasswordChar));
        out["readOnly"] = edit->ReadOnly;
        if (edit->HistoryLines != nullptr) {
            out["history"] = EditHistory(*edit);
        }
    } else if (auto* check = dynamic_cast<TCheckBox*>(&control)) {
        out["caption"] = Utf8(check->Caption);
        out["checked"] = check->Checked();
    } else if (auto* radio = dynamic_cast<TRadioButton*>(&control)) {
        out["caption"] = Utf8(radio->Caption);
        out["checked"] = radio->Checked();
    } else if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
        json items = json::array();
        for (const auto& item : combo->Items.All()) {
            items.push_back(Utf8(item));
        }
        out["items"] = std::move(items);
        out["itemIndex"] = combo->ItemIndex();
        out["text"] = Utf8(combo->Text());
    } else if (auto* list = dynamic_cast<TCustomListBox*>(&control)) {
        out["itemIndex"] = list->ItemIndex();
        // A check list sends only itemIndex and its entries; the view fields below are left out
        // for it.
        if (dynamic_cast<TCheckListBox*>(list) == nullptr) {
            out["topIndex"] = list->TopIndex();
            out["multiSelect"] = list->MultiSelect();
            out["ownerDraw"] = list->Style == lbOwnerDrawFixed;
            out["itemHeight"] = list->ItemHeight;
            out["selCount"] = list->SelCount();
        }
        // A source is handed the list together with out as built so far, itemIndex and view fields
        // included, and what it returns becomes "items" in place of the painted entries.
        json items = source ? source(*list, out) : ListItemsSnapshot(*list);
        out["items"] = std::move(items);
    } else if (auto* upDown = dynamic_cast<TUpDown*>(&control)) {
        out["min"] = upDown->Min();
        out["max"] = upDown->Max();
        out["position"] = upDown->Position();
        out["wrap"] = upDown->Wrap;
        // The associated control is named by its Name; with none, the field is null.
        out["associate"] = upDown->Associate != nullptr ? json(Utf8(upDown->Associate->Name)) : json(nullptr);
    } else if (auto* chart = dynamic_cast<TChart*>(&control)) {
        json points = json::array();
        for (const TChartPoint& point : chart->Points) {
            points.push_back({{"x", Utf8(point.X)}, {"y", point.Y}, {"label", Utf8(point.Label)}});
        }
        out["points"] = std::move(points);
        out["emptyText"] = Utf8(chart->EmptyText);
    } else if (auto* browser = dynamic_cast<TWebBrowser*>(&control)) {
        out["url"] = Utf8(browser->LocationURL());
        // "url" is the location as the program holds it, and "src" is what the page loads in its
        // place.
        out["src"] = BrowserSource(desktop, browser->LocationURL());
        out["navigation"] = browser->Navigations();
    }
}

// Hidden items are skipped together with their submenus. Each visible item recurses, so a leaf's
// "items" is an empty array.
json MenuItems(const TMenuItem& parent) {
    json items = json::array();
    for (int i = 0; i < parent.Count(); ++i) {
        const TMenuItem* item = parent.Items(i);
        if (!item->Visible) {
            continue;
        }
        items.push_back({{"caption", Utf8(item->Caption)},
                         {"enabled", item->Enabled},
                         {"default", item->Default},
                         {"separator", item->IsLine()},
                         {"items", MenuItems(*item)}});
    }
    return items;
}

// A form writes its own fields rather than going through ControlTree: its kind is fixed as
// "TForm", and any border style other than none or tool window goes out as "single".
json FormSnapshot(const Desktop& desktop, TForm& form, const ListItemsSource& source) {
    json out = {{"name", Utf8(form.Name)},
                {"kind", "TForm"},
                {"caption", Utf8(form.Caption)},
                {"left", form.Left},
                {"top", form.Top},
                {"width", form.Width},
                {"height", form.Height},
                {"border", form.BorderStyle == bsNone         ? "none"
                           : form.BorderStyle == bsToolWindow ? "tool"
                                                              : "single"},
                {"modal", form.Modal()},
                {"enabled", form.Enabled},
                {"color", ColorToHtml(form.Color)},
                {"font", FontSnapshot(form.Font)}};
    json children = json::array();
    for (TControl* child : form.Children()) {
        children.push_back(ControlTree(desktop, *child, source));
    }
    out["controls"] = std::move(children);
    return out;
}

} // namespace

json FontSnapshot(const TFont& font) {
    return {{"name", Utf8(font.Name)},
            {"size", font.Size},
            {"color", ColorToHtml(font.Color)},
            {"bold", (font.Style & fsBold) != 0},
            {"italic", (font.Style & fsItalic) != 0},
            {"underline", (font.Style & fsUnderline) != 0},
            {"strikeOut", (font.Style & fsStrikeOut) != 0}};
}

json CanvasOpSnapshot(const TCanvasOp& op) {
    // The background is null when the operation carries none.
    auto background = [&]() -> json {
        return op.Background ? json(ColorToHtml(*op.Background)) : json(nullptr);
    };
    switch (op.Op) {
    case TCanvasOp::FillRect:
        return {{"op", "fillRect"}, {"rect", Rect(op.Rect)}, {"color", ColorToHtml(op.Color)}};
    case TCanvasOp::TextOut:
        return {{"op", "textOut"},
                {"x", op.At.X},
                {"y", op.At.Y},
                {"text", Utf8(op.Text)},
                {"font", FontSnapshot(op.Font)},
                {"background", background()}};
    case TCanvasOp::TextRect:
        return {{"op", "textRect"},
                {"rect", Rect(op.Rect)},
                {"x", op.At.X},
                {"y", op.At.Y},
                {"text", Utf8(op.Text)},
                {"font", FontSnapshot(op.Font)},
                {"background", background()}};
    case TCanvasOp::Line:
        return {{"op", "line"},
                {"from", Point(op.At)},
                {"to", Point(op.To)},
                {"color", ColorToHtml(op.Color)},
                {"width", op.Width}};
    case TCanvasOp::Draw:
        return {{"op", "draw"}, {"x", op.At.X}, {"y", op.At.Y}, {"picture", Utf8(op.Text)}};
    case TCanvasOp::FocusRect:
        return {{"op", "focusRect"}, {"rect", Rect(op.Rect)}};
    }
    // An Op value outside the cases above gives null.
    return nullptr;
}

// With no source given, every list's entries are written in full by ListItemsSnapshot.
json ControlSnapshot(const Desktop& desktop, TControl& control) {
    return ControlTree(desktop, control, nullptr);
}

namespace {

json ControlTree(const Desktop& desktop, TControl& control, const ListItemsSource& source) {
    json out = {{"name", Utf8(control.Name)},
                {"kind", control.ClassName()},
                {"left", control.Left},
                {"top", control.Top},
                {"width", control.Width},
                {"height", control.Height},
                {"visible", control.Visible},
                {"enabled", control.Enabled},
                {"hint", Utf8(control.Hint)},
                {"showHint", control.ShowHint},
                {"color", ColorToHtml(control.Color)},
                {"font", FontSnapshot(control.Font)},
                {"cursor", CursorName(control.Cursor)},
                {"tabStop", control.TabStop}};
    AddKindFields(desktop, control, out, source);
    return out;
}

} // namespace

// Web addresses pass through unchanged. Anything else must be a file below LocalRoot, and it is
// mapped under LocalBase; everything else becomes "about:blank". Example: with root "C:\Data\",
// base "/files" and location "C:\Data\rec 1.htm", path becomes "C:/Data/rec 1.htm", root becomes
// "C:/Data", relative is "rec 1.htm", and the result is "/files/rec%201.htm".
std::string BrowserSource(const Desktop& desktop, const std::string& location) {
    if (StartsWithNoCase(location, "http://") || StartsWithNoCase(location, "https://")) {
        return Utf8(location);
    }
    // The location is program text (ANSI), the root a host folder (UTF-8): compared in the root's form, or
    // a program folder with a letter beyond ASCII would show every record page blank.
    std::string path = Utf8(location);
    if (StartsWithNoCase(path, "file://")) {
        path.erase(0, 7);
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string root = desktop.LocalRoot;
    for (char& c : root) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Trailing slashes are trimmed so that the check below can require exactly one '/' right after
    // the root.
    while (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    // The root comparison is case-sensitive. A path that is just the root, or the root and a
    // slash, is refused because it names no file; with no LocalBase, nothing is mapped.
    if (root.empty() || desktop.LocalBase.empty() || path.size() <= root.size() + 1 ||
        path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') {
        return "about:blank";
    }
    std::string relative = path.substr(root.size() + 1);
    // Nothing may climb out of the folder.
    std::size_t start = 0;
    // Splits relative at each '/', and every part must be non-empty and neither "." nor "..". This
    // also refuses "a//b" and a trailing slash: after "a/", start reaches relative.size() and the
    // last part is empty.
    while (start <= relative.size()) {
        std::size_t slash = relative.find('/', start);
        std::string part =
            relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == ".." || part == "." || part.empty()) {
            return "about:blank";
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    std::string base = desktop.LocalBase;
    // LocalBase was checked for being non-empty above, so back() has a character to look at.
    if (base.back() != '/') {
        base += '/';
    }
    return base + PercentEncodePath(relative);
}

json BuildSnapshot(Desktop& desktop) {
    return BuildSnapshot(desktop, nullptr);
}

// Only visible forms are written. "popup" is null when no menu is open, a box's "icon" is null
// when MessageBoxIconName gives an empty name, and "titleState" is empty when no callback is set.
json BuildSnapshot(Desktop& desktop, const ListItemsSource& source) {
    json forms = json::array();
    for (TForm* form : desktop.Forms()) {
        if (form->Visible) {
            forms.push_back(FormSnapshot(desktop, *form, source));
        }
    }
    json popup = nullptr;
    if (TPopupMenu* menu = desktop.Popup()) {
        popup = {{"name", Utf8(menu->Name)},
                 {"form", Utf8(menu->Owner().Name)},
                 {"x", desktop.PopupPos().X},
                 {"y", desktop.PopupPos().Y},
                 {"items", MenuItems(menu->Items)}};
    }
    json boxes = json::array();
    for (const auto& box : desktop.MessageBoxes()) {
        json buttons = json::array();
        for (int id : MessageBoxButtons(box->Flags)) {
            buttons.push_back(MessageBoxButtonName(id));
        }
        std::string icon = MessageBoxIconName(box->Flags);
        boxes.push_back({{"id", box->Id},
                         {"text", Utf8(box->Text)},
                         {"caption", Utf8(box->Caption)},
                         {"icon", icon.empty() ? json(nullptr) : json(icon)},
                         {"buttons", std::move(buttons)}});
    }
    return {{"title", Utf8(desktop.Title)},
            {"titleState", desktop.TitleState ? desktop.TitleState() : std::string()},
            {"closed", desktop.Closed},
            // Shown alone in an app window (the page's "app" mode).
            {"mainForm", desktop.MainForm != nullptr ? Utf8(desktop.MainForm->Name) : std::string()},
            {"notifications", PageRequests(desktop.Notifications(), true)},
            {"opens", PageRequests(desktop.Opens(), false)},
            {"screen",
             {{"width", desktop.Screen.Width},
              {"height", desktop.Screen.Height},
              {"cursor", CursorName(desktop.Screen.Cursor)}}},
            {"forms", std::move(forms)},
            {"popup", std::move(popup)},
            {"messageBoxes", std::move(boxes)}};
}

} // namespace zvr
