/*
 * Tests that JSON events passed through ApplyEvent reach the controls of one small form and come
 * back as an answer object with an "ok" flag or an "error" text. The fixture builds the form, its
 * toolbar, panels, list, up-down and two menus, and Apply hands each event to ApplyEvent against
 * the publisher. Each test sets handlers that record what they see, sends events, then compares
 * the records, the answers and the controls' state. A refused event is expected to leave the
 * controls and handlers untouched.
 */
#include "ui/web/Events.h"
#include "platform/EventLoop.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Desktop.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Menus.h"
#include "ui/Panel.h"
#include "ui/UpDown.h"
#include "ui/web/Publisher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zvr;
using nlohmann::json;

namespace {

// A cut-down main window: toolbar, two panels, a list, a hidden menu.
class EventsTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, and each later one takes an earlier one in its
    // constructor, so the loop, desktop, publisher and form must stay in this order.
    platform::EventLoop loop;
    Desktop desktop{loop};
    Publisher publisher{desktop};
    TForm form{desktop, "frmMain"};
    // The second argument is the parent; the popup test's expected screen position sums the
    // offsets of the list inside its panel along this chain.
    TToolBar* tbMain = form.Add<TToolBar>("tbMain", &form);
    TSpeedButton* sbSetup = form.Add<TSpeedButton>("sbSetup", tbMain);
    TSpeedButton* sbTrackMgr = form.Add<TSpeedButton>("sbTrackMgr", tbMain);
    TPanel* pnlSetup = form.Add<TPanel>("pnlSetup", &form);
    TEdit* edMemPass = form.Add<TEdit>("edMemPass", pnlSetup);
    TCheckBox* cbStartRecorder = form.Add<TCheckBox>("cbStartRecorder", pnlSetup);
    TRadioButton* rbMemRace = form.Add<TRadioButton>("rbMemRace", pnlSetup);
    TRadioButton* rbTourRace = form.Add<TRadioButton>("rbTourRace", pnlSetup);
    TComboBox* cbProfiles = form.Add<TComboBox>("cbProfiles", pnlSetup);
    TPanel* pnlTrackMgr = form.Add<TPanel>("pnlTrackMgr", &form);
    TListBox* lbTrackList = form.Add<TListBox>("lbTrackList", pnlTrackMgr);
    TButton* Button2 = form.Add<TButton>("Button2", pnlTrackMgr);
    TUpDown* udStatus = form.Add<TUpDown>("udStatus", &form);
    // Menus are added as components with no parent control; events still find them by name.
    TPopupMenu* pumTrackMgr = form.AddComponent<TPopupMenu>("pumTrackMgr");
    TMainMenu* mainMenu = form.AddComponent<TMainMenu>("MainMenu1");

    void SetUp() override {
        form.Show();
        // Sharing group index 1 makes the two speed buttons exclusive, so pressing sbTrackMgr
        // releases sbSetup.
        for (auto* sb : {sbSetup, sbTrackMgr}) {
            sb->GroupIndex = 1;
        }
        sbSetup->SetDown(true);
        // The popup test's expected X of 27 is the click's x 10, plus the list's left 4, the
        // panel's left 8 and the handler's own 5.
        pnlTrackMgr->SetBounds(8, 32, 377, 249);
        lbTrackList->SetBounds(4, 20, 200, 140);
        // With rows 14 pixels high, a press at y 15 lands on entry 15 / 14 = 1, the second track.
        lbTrackList->ItemHeight = 14;
        // Multi-select lets a Ctrl select add an entry instead of replacing the selection.
        lbTrackList->SetMultiSelect(true);
        for (const char* t : {"10-Alpha", "10-Bravo", "20-Charlie"}) {
            lbTrackList->Items.Add(t);
        }
        // Linking the main menu lets key events on the form look for its shortcuts.
        form.Menu = mainMenu;
    }

    // The answer is the object ApplyEvent passes to the callback; the tests read it right after
    // the call returns.
    json Apply(const json& event) {
        json answer;
        ApplyEvent(publisher, event, [&](const json& a) { answer = a; });
        return answer;
    }
};

} // namespace

TEST_F(EventsTest, ClicksReachOnClickWithTheStateAlreadyChanged) {
    std::vector<std::string> seen;
    sbTrackMgr->OnClick = [&](TObject* sender) {
        seen.push_back(std::string(static_cast<TControl*>(sender)->Name) +
                       (sbTrackMgr->Down() ? " down" : " up"));
    };
    cbStartRecorder->OnClick = [&](TObject*) {
        seen.push_back(cbStartRecorder->Checked() ? "checked" : "cleared");
    };
    rbTourRace->OnClick = [&](TObject*) { seen.push_back("rbTourRace"); };
    // Checking rbMemRace first gives the later rbTourRace click a sibling to release.
    rbMemRace->SetChecked(true);

    EXPECT_EQ(Apply({{"target", "sbTrackMgr"}, {"kind", "click"}})["ok"], true);
    EXPECT_FALSE(sbSetup->Down()); // the group released it
    EXPECT_EQ(Apply({{"target", "cbStartRecorder"}, {"kind", "click"}})["ok"], true);
    EXPECT_EQ(Apply({{"target", "cbStartRecorder"}, {"kind", "check"}, {"checked", false}})["ok"], true);
    // A second check to the same value still answers ok but raises no further OnClick, so only one
    // "cleared" is recorded.
    EXPECT_EQ(Apply({{"target", "cbStartRecorder"}, {"kind", "check"}, {"checked", false}})["ok"], true);
    EXPECT_EQ(Apply({{"target", "rbTourRace"}, {"kind", "click"}})["ok"], true);
    EXPECT_FALSE(rbMemRace->Checked());
    EXPECT_TRUE(rbTourRace->Checked());
    EXPECT_EQ(seen, (std::vector<std::string>{"sbTrackMgr down", "checked", "cleared", "rbTourRace"}));
}

TEST_F(EventsTest, TextAndSelectionReachOnChangeInAnsi) {
    std::vector<std::string> texts;
    edMemPass->PasswordChar = '#';
    edMemPass->OnChange = [&](TObject*) { texts.push_back(edMemPass->Text); };
    // A password character does not stop text events; the UTF-8 text is stored converted.
    EXPECT_EQ(Apply({{"target", "edMemPass"}, {"kind", "text"}, {"text", "s\xC3\xA9same"}})["ok"], true);
    // Sending the same text again answers ok but changes nothing, so OnChange runs once.
    EXPECT_EQ(Apply({{"target", "edMemPass"}, {"kind", "text"}, {"text", "s\xC3\xA9same"}})["ok"], true);
    EXPECT_EQ(texts, (std::vector<std::string>{"s\xE9same"})); // é as Windows-1252, one change only

    edMemPass->ReadOnly = true;
    // A read-only edit refuses the text and keeps its earlier value.
    EXPECT_EQ(Apply({{"target", "edMemPass"}, {"kind", "text"}, {"text", "x"}})["ok"], false);
    EXPECT_EQ(edMemPass->Text, "s\xE9same");

    int changes = 0;
    cbProfiles->Items.Add("alice");
    cbProfiles->Items.Add("Bob");
    cbProfiles->OnChange = [&](TObject*) {
        ++changes;
        EXPECT_EQ(cbProfiles->Text(), "Bob");
    };
    // Index 1 is "Bob"; OnChange already sees the new text.
    EXPECT_EQ(Apply({{"target", "cbProfiles"}, {"kind", "select"}, {"index", 1}})["ok"], true);
    // With two items index 2 is out of range, so it is refused and OnChange is not raised.
    EXPECT_EQ(Apply({{"target", "cbProfiles"}, {"kind", "select"}, {"index", 2}})["ok"], false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cbProfiles->ItemIndex(), 1);
}

TEST_F(EventsTest, MouseDownCarriesButtonKeysAndPositionAndLeftClicksSelect) {
    struct Seen {
        TMouseButton button;
        TShiftState shift;
        int x, y;
        int selCount;
    };
    std::vector<Seen> seen;
    int clicks = 0;
    // The shift state carries the pressed button as well as any modifier keys.
    lbTrackList->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        seen.push_back({b, s, x, y, lbTrackList->SelCount()});
    };
    lbTrackList->OnClick = [&](TObject*) { ++clicks; };

    // A left button press on the second entry selects it before OnMouseDown.
    Apply({{"target", "lbTrackList"}, {"kind", "mousedown"}, {"button", "left"}, {"x", 10}, {"y", 15}});
    EXPECT_TRUE(lbTrackList->Selected(1));
    // Ctrl+click on the third adds it.
    Apply({{"target", "lbTrackList"}, {"kind", "select"}, {"index", 2}, {"ctrl", true}});
    EXPECT_EQ(lbTrackList->SelCount(), 2);
    // A right press with Shift changes no selection; the handler decides.
    Apply({{"target", "lbTrackList"},
           {"kind", "mousedown"},
           {"button", "right"},
           {"x", 30},
           {"y", 2},
           {"shift", true}});
    // Only the two mousedown events reach OnMouseDown; the select event does not.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].button, mbLeft);
    EXPECT_EQ(seen[0].shift, TShiftState{ssLeft});
    EXPECT_EQ(seen[0].selCount, 1);
    EXPECT_EQ(seen[1].button, mbRight);
    EXPECT_EQ(seen[1].shift, TShiftState{ssRight | ssShift});
    EXPECT_EQ(seen[1].x, 30);
    EXPECT_EQ(seen[1].y, 2);
    // The right press sees both entries still selected, as it changes no selection.
    EXPECT_EQ(seen[1].selCount, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventsTest, PopupMenuItemsAreChosenByTheirShownPosition) {
    std::vector<std::string> chosen;
    // The menu is rebuilt on every right press, so each press shows a fresh set of items.
    lbTrackList->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int x, int y) {
        if (button != mbRight) {
            return;
        }
        pumTrackMgr->Items.Clear();
        TMenuItem* online = pumTrackMgr->Items.Add("Online Records");
        for (const char* lap : {"Hot Lap Records", "5 Lap Records", "10 Lap Records"}) {
            // The lambda copies the string literal's pointer, which stays valid for the whole
            // program.
            online->Add(lap)->OnClick = [&chosen, lap](TObject*) { chosen.push_back(lap); };
        }
        pumTrackMgr->Items.Add("Move To Backup Folder")->Visible = false;
        pumTrackMgr->Items.Add("Delete Track")->OnClick = [&](TObject*) { chosen.push_back("Delete Track"); };
        pumTrackMgr->Items.Add("-");
        TMenuItem* name = pumTrackMgr->Items.Add("Alpha");
        name->Default = true;
        name->Enabled = false;
        TPoint at = lbTrackList->ClientToScreen({x, y});
        pumTrackMgr->Popup(at.X + 5, at.Y);
    };
    Apply({{"target", "lbTrackList"}, {"kind", "mousedown"}, {"button", "right"}, {"x", 10}, {"y", 3}});
    ASSERT_TRUE(pumTrackMgr->IsOpen());
    EXPECT_EQ(desktop.PopupPos().X, 10 + 4 + 8 + 5);

    // Index 1 is "Delete Track": the hidden item does not count.
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {1}}})["ok"], true);
    EXPECT_FALSE(pumTrackMgr->IsOpen());
    // Choosing an item closes the menu, so the same path is refused afterwards.
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {1}}})["ok"], false); // closed

    Apply({{"target", "lbTrackList"}, {"kind", "mousedown"}, {"button", "right"}, {"x", 10}, {"y", 3}});
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {3}}})["ok"], false); // disabled
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {2}}})["ok"], false); // separator
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {0}}})["ok"],
              false); // has a sub-menu
    // Path {0, 2} goes into Online Records and picks its third item, "10 Lap Records".
    EXPECT_EQ(Apply({{"target", "pumTrackMgr"}, {"kind", "menu"}, {"path", {0, 2}}})["ok"], true);
    EXPECT_EQ(chosen, (std::vector<std::string>{"Delete Track", "10 Lap Records"}));

    // Acting elsewhere dismisses an open menu.
    Apply({{"target", "lbTrackList"}, {"kind", "mousedown"}, {"button", "right"}, {"x", 10}, {"y", 3}});
    // Acting on another control closes the popup.
    Apply({{"target", "Button2"}, {"kind", "click"}});
    EXPECT_FALSE(pumTrackMgr->IsOpen());
}

TEST_F(EventsTest, HiddenMenuShortcutsAndFormShortcuts) {
    TMenuItem* t1 = mainMenu->Items.Add("t");
    t1->ShortCut = "Ctrl+Shift+F12";
    t1->Visible = false;
    TMenuItem* u1 = t1->Add("u");
    // The modifiers are written in the other order, yet "Ctrl+Shift+F11" still reaches this item.
    u1->ShortCut = "Shift+Ctrl+F11"; // Delphi's own spelling
    u1->Visible = false;
    int u1Clicks = 0;
    u1->OnClick = [&](TObject*) { ++u1Clicks; };
    std::vector<std::string> unhandled;
    form.OnShortCut = [&](const std::string& key, bool& handled) {
        unhandled.push_back(key);
        handled = true;
    };
    // The item fires although it and its parent are hidden.
    EXPECT_EQ(Apply({{"target", "frmMain"}, {"kind", "key"}, {"key", "Ctrl+Shift+F11"}})["ok"], true);
    EXPECT_EQ(u1Clicks, 1);
    // Without Shift no item matches, so the key goes to OnShortCut, which marks it handled.
    Apply({{"target", "frmMain"}, {"kind", "key"}, {"key", "Ctrl+F11"}});
    EXPECT_EQ(u1Clicks, 1);
    EXPECT_EQ(unhandled, (std::vector<std::string>{"Ctrl+F11"}));
    // A name no control has is answered with an error text.
    EXPECT_EQ(Apply({{"target", "btnNope"}, {"kind", "key"}, {"key", "F1"}})["error"],
              "unknown control: btnNope");
}

TEST_F(EventsTest, UpDownAsksWithThePositionBeyondEitherEnd) {
    udStatus->SetMin(0);
    udStatus->SetMax(2);
    udStatus->SetPosition(2);
    std::vector<int> asked;
    udStatus->OnChangingEx = [&](TObject*, bool& allow, std::int16_t value, TUpDownDirection) {
        asked.push_back(value);
        allow = true;
    };
    // Starting at 2 in 0..2: up asks 3 and stays at 2; downs ask 1, 0, then -1 twice, as the
    // position cannot go below 0 even with allow set.
    for (const char* direction : {"up", "down", "down", "down", "down"}) {
        EXPECT_EQ(Apply({{"target", "udStatus"}, {"kind", "updown"}, {"direction", direction}})["ok"], true);
    }
    EXPECT_EQ(asked, (std::vector<int>{3, 1, 0, -1, -1}));
    EXPECT_EQ(udStatus->Position(), 0);
    // The value is clamped to 32767, the largest 16-bit signed number.
    udStatus->SetMax(40000); // the control's range is 16-bit
    EXPECT_EQ(udStatus->Max(), 32767);
}

TEST_F(EventsTest, HiddenDisabledAndUnknownTargetsAreRefusedWithoutEffect) {
    int clicks = 0;
    Button2->OnClick = [&](TObject*) { ++clicks; };
    pnlTrackMgr->Visible = false;
    // A hidden parent hides its children, so the click is refused by name.
    EXPECT_EQ(Apply({{"target", "Button2"}, {"kind", "click"}})["error"], "hidden: Button2");
    pnlTrackMgr->Visible = true;
    pnlTrackMgr->Enabled = false; // a disabled container disables its controls
    EXPECT_EQ(Apply({{"target", "Button2"}, {"kind", "click"}})["error"], "disabled: Button2");
    pnlTrackMgr->Enabled = true;
    // An unknown kind, an out-of-range index, an index given as a string and a non-object event
    // are all refused.
    EXPECT_EQ(Apply({{"target", "Button2"}, {"kind", "wiggle"}})["ok"], false);
    EXPECT_EQ(Apply({{"target", "lbTrackList"}, {"kind", "select"}, {"index", 9}})["ok"], false);
    EXPECT_EQ(Apply({{"target", "lbTrackList"}, {"kind", "select"}, {"index", "1"}})["ok"], false);
    EXPECT_EQ(Apply(json::array())["ok"], false);
    // No refused event reached OnClick; only the valid click below counts.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Apply({{"target", "Button2"}, {"kind", "click"}})["ok"], true);
    EXPECT_EQ(clicks, 1);
}
