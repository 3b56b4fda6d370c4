/*
 * Checks how the desktop's visible state becomes versioned JSON that a Publisher gives a page,
 * either whole or as a JSON patch from a version the page already holds. The fixture builds one
 * shown form with an owner-drawn, multi-select list whose handler draws each entry from its Track
 * object. Most tests make a change inside a task posted to the loop and run one pass with
 * ProcessMessages. They then read CurrentState, WaitForState or WaitForChanges. Patched replays an
 * answer on a held copy, and BuildSnapshot gives the unversioned whole state, so a test can check
 * that the page's copy equals what the desktop shows. The BrowserSource tests check how locations
 * map to page sources under LocalRoot and LocalBase.
 */
#include "ui/web/Snapshot.h"
#include "platform/EventLoop.h"
#include "ui/Desktop.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/ListBox.h"
#include "ui/Panel.h"
#include "ui/WebBrowser.h"
#include "ui/web/Events.h"
#include "ui/web/ListItemJson.h"
#include "ui/web/Publisher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

using namespace zvr;
using nlohmann::json;

namespace {

// What the track list's drawing handler keeps from its entry.
struct Track : TObject {
    // common defaults to false, so an entry is drawn on the list's own brush unless a test asks
    // for green.
    explicit Track(int status, bool common = false) : status(status), common(common) {}
    // The fixture's handler compares this with 20: that value draws the text italic and gray, and
    // any other value leaves the font alone.
    int status;
    // When true, the handler sets the brush to pure green before FillRect, so the entry's fill and
    // its text background both come out as "#00ff00".
    bool common;
};

// Members are built in declaration order, so the desktop exists before the publisher and the form
// that take it.
class SnapshotTest : public ::testing::Test {
  protected:
    platform::EventLoop loop;
    Desktop desktop{loop};
    Publisher publisher{desktop};
    TForm form{desktop, "frmMain"};
    TListBox* lbTrackList = nullptr;

    void SetUp() override {
        form.Caption = "ZVR ZOZEZI MCM 2 Recorder";
        form.SetBounds(1, 1, 393, 307);
        form.Color = clBlack;
        // The list takes this font, so the ops it records report the font name "Arial".
        form.Font = TFont{"Arial", 8, clWhite, 0};
        // Made after the form's font is set, so it takes it.
        lbTrackList = form.Add<TListBox>("lbTrackList", &form);
        // 200 wide and 140 high with 14-pixel entries gives ten visible entries, the 140 / 14 used
        // by the long-list test. Each entry's fillRect is therefore 200 by 14.
        lbTrackList->SetBounds(4, 20, 200, 140);
        // With fixed-height owner drawing, OnDrawItem runs once per entry, and the canvas calls it
        // makes are kept as that entry's ops in the snapshot.
        lbTrackList->Style = lbOwnerDrawFixed;
        lbTrackList->ItemHeight = 14;
        // Multi-select allows several selected entries, which the selCount checks and the shift
        // and ctrl clicks below rely on.
        lbTrackList->SetMultiSelect(true);
        // The handler reads the entry's Track, sets the font and brush, fills the rect and writes
        // the text without its first three characters, so "10-Mesa" shows as "Mesa".
        lbTrackList->OnDrawItem = [this](TControl*, int index, TRect rect, TOwnerDrawState) {
            // Every entry this list gets in these tests carries a Track, because the handler
            // dereferences it without checking.
            auto* track = lbTrackList->Items.ObjectAs<Track>(index);
            TCanvas& canvas = lbTrackList->Canvas;
            if (track->status == 20) {
                canvas.Font.Style = fsItalic;
                canvas.Font.Color = clGray;
            }
            if (track->common) {
                canvas.Brush.Color = RGB(0, 255, 0);
            }
            // The fill comes first, which is why ops[0] of each entry is a fillRect in the brush
            // colour of that moment.
            canvas.FillRect(rect);
            // The text goes at the rect's top-left; the published op reports it relative to the
            // entry.
            canvas.TextOut(rect.Left, rect.Top, lbTrackList->Items[index].substr(3));
        };
        // Mesa is status 10 and not common: plain text on the list's brush.
        lbTrackList->Items.AddObject("10-Mesa", std::make_unique<Track>(10));
        // Dunes is status 20 and common: italic gray text on green.
        lbTrackList->Items.AddObject("20-Dunes", std::make_unique<Track>(20, true));
        // The form is shown after it is filled; only shown forms appear in the snapshot's forms.
        form.Show();
    }

    // Nothing is published here: the result is whatever the last Publish or loop pass left.
    json Snapshot() {
        auto state = publisher.CurrentState();
        return json::parse(state.Json);
    }
    // Publishes everything, a long list's rest too (it follows in the next pass): what the page then holds.
    json PublishedWhole() {
        // Publish sends the first part; the extra pass below sends a long list's rest.
        desktop.Publish();
        // The empty task gives ProcessMessages something to run, so the loop makes the pass after
        // which the rest has gone out.
        loop.Post([] {});
        loop.ProcessMessages();
        return Snapshot();
    }
    // What a page that held `held` holds once it took `answer` (changes with its version).
    static json Patched(json held, const json& answer) {
        // The version is not part of what patches cover, so it is removed before patching and then
        // set from the answer. For example, a held copy at 5 with an answer at 7 ends up at 7.
        held.erase("version");
        // json::patch applies the answer's JSON Patch operations in order and returns the patched
        // copy.
        held = held.patch(answer["patch"]);
        held["version"] = answer["version"];
        return held;
    }
};

} // namespace

// The selected first entry is filled with the highlight colour and has white text. The unselected
// second entry keeps what its handler chose: a green fill and a gray italic font.
TEST_F(SnapshotTest, OwnerDrawnEntriesCarryWhatTheirHandlerDrew) {
    lbTrackList->SetSelected(0, true);
    desktop.Publish();
    // controls[0] is the list because SetUp adds it to the form first.
    json list = Snapshot()["forms"][0]["controls"][0];
    ASSERT_EQ(list["name"], "lbTrackList");
    ASSERT_EQ(list["items"].size(), 2u);

    // The selected entry is prepared with the highlight colours.
    json selected = list["items"][0];
    EXPECT_EQ(selected["selected"], true);
    EXPECT_EQ(selected["ops"][0],
              json({{"op", "fillRect"}, {"rect", {0, 0, 200, 14}}, {"color", "#0a246a"}}));
    EXPECT_EQ(selected["ops"][1]["text"], "Mesa");
    EXPECT_EQ(selected["ops"][1]["font"]["color"], "#ffffff");

    // Ops are in entry-local coordinates even for the second entry.
    json backedUp = list["items"][1];
    EXPECT_EQ(backedUp["ops"][0],
              json({{"op", "fillRect"}, {"rect", {0, 0, 200, 14}}, {"color", "#00ff00"}}));
    // The handler wrote at rect.Left, rect.Top, and this comes out as x 0 and y 0 within the
    // entry.
    json text = backedUp["ops"][1];
    EXPECT_EQ(text["op"], "textOut");
    EXPECT_EQ(text["x"], 0);
    EXPECT_EQ(text["y"], 0);
    EXPECT_EQ(text["font"]["italic"], true);
    EXPECT_EQ(text["font"]["name"], "Arial");
    EXPECT_EQ(text["font"]["color"], "#808080");
    // The background is the brush colour when TextOut ran, green because common set it before
    // FillRect.
    EXPECT_EQ(text["background"], "#00ff00");
}

TEST_F(SnapshotTest, VersionRisesOnlyWhenSomethingShownChanged) {
    desktop.Publish();
    auto first = publisher.CurrentState().Version;
    // A second Publish with nothing changed keeps the version where it was.
    desktop.Publish();
    EXPECT_EQ(publisher.CurrentState().Version, first);

    // A change made by a posted task is published after that pass.
    loop.Post([&] { lbTrackList->SetSelected(1, true); });
    loop.ProcessMessages();
    auto second = publisher.CurrentState();
    EXPECT_GT(second.Version, first);
    // The JSON carries its own version, equal to the Version field that comes with it.
    EXPECT_EQ(json::parse(second.Json)["version"], second.Version);
    // Only entry 1 is selected, so selCount is 1.
    EXPECT_EQ(json::parse(second.Json)["forms"][0]["controls"][0]["selCount"], 1);

    // Changing what a handler draws from (not the list itself) shows too.
    lbTrackList->Items.ObjectAs<Track>(0)->status = 20;
    desktop.Publish();
    EXPECT_GT(publisher.CurrentState().Version, second.Version);
}

TEST_F(SnapshotTest, PassesThatChangeNothingNeitherPaintNorPublish) {
    int drawn = 0;
    // The original handler is kept and called from the wrapper, so counting calls does not change
    // what is drawn.
    auto draw = lbTrackList->OnDrawItem;
    lbTrackList->OnDrawItem = [&](TControl* control, int index, TRect rect, TOwnerDrawState state) {
        ++drawn;
        draw(control, index, rect, state);
    };
    desktop.Publish();
    const auto before = publisher.CurrentState().Version;
    const int paintedOnce = drawn;
    // Two entries, each drawn once by the first Publish.
    EXPECT_EQ(paintedOnce, 2);

    // A task that touches nothing (a timer finding no work) costs no painting and no version.
    for (int i = 0; i < 3; ++i) {
        loop.Post([] {});
        loop.ProcessMessages();
    }
    EXPECT_EQ(drawn, paintedOnce);
    EXPECT_EQ(publisher.CurrentState().Version, before);

    // Each kind of change to the list paints it again and shows.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case changes the list one way, and each must lead to at least one more handler call and
    // a higher version.
    const Case cases[] = {
        {"selection", [&] { lbTrackList->SetSelected(0, true); }},
        {"item index", [&] { lbTrackList->SetItemIndex(1); }},
        {"text", [&] { lbTrackList->Items.SetString(1, "20-Sands"); }},
        {"added entry", [&] { lbTrackList->Items.AddObject("30-Hills", std::make_unique<Track>(10)); }},
        {"object drawn differently, then Repaint",
         [&] {
             // Only the Track changes here, so the list sees nothing of its own; Repaint asks for
             // its entries to be drawn again.
             lbTrackList->Items.ObjectAs<Track>(0)->common = true;
             lbTrackList->Repaint();
         }},
        {"the list's own font", [&] { lbTrackList->Font.Color = clRed; }},
    };
    for (const auto& c : cases) {
        const int drawnBefore = drawn;
        const auto version = publisher.CurrentState().Version;
        // Each change runs as a posted task, so the pass that runs it also paints and publishes,
        // as an event's change would.
        loop.Post(c.change);
        loop.ProcessMessages();
        EXPECT_GT(drawn, drawnBefore) << c.what;
        EXPECT_GT(publisher.CurrentState().Version, version) << c.what;
    }
    // The text case renamed entry 1 to "20-Sands"; the handler drops the first three characters,
    // which leaves "Sands".
    EXPECT_EQ(Snapshot()["forms"][0]["controls"][0]["items"][1]["ops"][1]["text"], "Sands");
}

TEST_F(SnapshotTest, ChangesArePatchesFromTheVersionThePageHolds) {
    desktop.Publish();
    json held = Snapshot();
    const std::uint64_t since = held["version"];
    // A zero timeout answers at once. With nothing newer than since, the answer is an empty patch,
    // with version and since both equal to since.
    auto quiet = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
    EXPECT_EQ(quiet, (json{{"version", since}, {"since", since}, {"patch", json::array()}}));

    // Two changes, each in its own pass; the single answer from since must cover both.
    for (auto change : {std::function<void()>([&] { lbTrackList->SetSelected(1, true); }),
                        std::function<void()>([&] { lbTrackList->Items.Delete(0); })}) {
        loop.Post(change);
        loop.ProcessMessages();
    }
    const json now = Snapshot();
    auto answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
    ASSERT_TRUE(answer.contains("patch"));
    EXPECT_EQ(answer["since"], since);
    EXPECT_EQ(answer["version"], now["version"]);
    // Both sides are compared without their versions, so the comparison is only about content.
    held.erase("version");
    json expected = now;
    expected.erase("version");
    EXPECT_EQ(held.patch(answer["patch"]), expected);

    // A page from before the first version, or from another run, gets the whole state.
    for (std::uint64_t unknown : {std::uint64_t{0}, std::uint64_t{now["version"]} + 5}) {
        EXPECT_EQ(json::parse(publisher.WaitForChanges(unknown, std::chrono::milliseconds(0)).Json), now);
    }
}

TEST_F(SnapshotTest, LongPollFromAnotherThreadWakesOnTheNextChange) {
    desktop.Publish();
    auto since = publisher.CurrentState().Version;
    std::atomic<std::uint64_t> woke{0};
    // The poller writes this and the test reads it only after join, which orders the two accesses.
    std::string json;
    std::thread poller([&] {
        // The call blocks until a version above since is published or 30 seconds pass.
        auto state = publisher.WaitForState(since, std::chrono::seconds(30));
        json = state.Json;
        woke = state.Version;
    });
    // The label is added on the test thread; the pass below publishes it and wakes the poller.
    auto* label = form.Add<TLabel>("lblVersion", &form);
    label->Caption = "2.0.0.8";
    loop.Post([] {});
    loop.ProcessMessages();
    poller.join();
    EXPECT_GT(woke.load(), since);
    EXPECT_NE(json.find("2.0.0.8"), std::string::npos);

    // A wait that sees no change returns the same version when it times out.
    auto state = publisher.WaitForState(woke, std::chrono::milliseconds(20));
    EXPECT_EQ(state.Version, woke.load());
}

// A page's socket that closes lets go of its wait at once: the wait answers what it has, as at its time-out.
TEST_F(SnapshotTest, WakeWaitsEndsTheWaitsGoingOnWithTheCurrentVersion) {
    desktop.Publish();
    const auto since = publisher.CurrentState().Version;
    // std::launch::async runs the wait on its own thread; WakeWaits ends it long before its
    // ten-minute limit.
    auto waiting = std::async(std::launch::async,
                              [&] { return publisher.WaitForChanges(since, std::chrono::minutes(10)).Json; });
    // Woken until it ends: a wake before the wait began finds nobody waiting.
    while (waiting.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        publisher.WakeWaits();
    }
    // A woken wait answers like a timed-out one: an empty patch, with since and version both the
    // version it started from.
    EXPECT_EQ(json::parse(waiting.get()),
              (json{{"patch", json::array()}, {"since", since}, {"version", since}}));
}

TEST_F(SnapshotTest, TextsGoOutAsUtf8AndHiddenFormsStayOut) {
    // Label3 is the second control on the form, after the list, hence controls[1] below.
    auto* label = form.Add<TLabel>("Label3", &form);
    label->Caption = "Caf\xE9 \x80"; // Windows-1252: é and the euro sign
    label->Font.Style = fsUnderline;
    label->Cursor = crHandPoint;
    // frmRecWait is created but never shown, so forms keeps one entry.
    TForm hidden(desktop, "frmRecWait");
    // The screen cursor goes out at the top level, apart from the label's own cursor.
    desktop.Screen.Cursor = crHourGlass;
    desktop.Publish();
    json snapshot = Snapshot();
    ASSERT_EQ(snapshot["forms"].size(), 1u);
    json shown = snapshot["forms"][0]["controls"][1];
    // The caption goes out converted to UTF-8.
    EXPECT_EQ(shown["caption"], "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(shown["font"]["underline"], true);
    // crHandPoint goes out as "hand", and crHourGlass below as "hourglass".
    EXPECT_EQ(shown["cursor"], "hand");
    EXPECT_EQ(snapshot["screen"]["cursor"], "hourglass");
    EXPECT_EQ(snapshot["forms"][0]["color"], "#000000");
}

TEST_F(SnapshotTest, DrawingFailureIsReportedOnceAndTheRestIsShown) {
    int reported = 0;
    // Exceptions that reach the loop come to this handler; counting its calls shows how many were
    // reported.
    loop.SetExceptionHandler([&](std::exception_ptr) { ++reported; });
    // The handler throws for every entry, so both entries fail during the one Publish.
    lbTrackList->OnDrawItem = [](TControl*, int, TRect, TOwnerDrawState) {
        throw std::runtime_error("bad entry");
    };
    desktop.Publish();
    EXPECT_EQ(reported, 1);
    // Both entries are still in the snapshot even though their drawing failed.
    EXPECT_EQ(Snapshot()["forms"][0]["controls"][0]["items"].size(), 2u);
}

// One held copy is followed through a run of changes, each made in its own pass. After each, the
// patch from the held version must rebuild exactly the current state.
TEST_F(SnapshotTest, EveryChangeReachesThePageAsPatchesThatRebuildTheState) {
    int drawn = 0;
    auto draw = lbTrackList->OnDrawItem;
    lbTrackList->OnDrawItem = [&](TControl* control, int index, TRect rect, TOwnerDrawState state) {
        ++drawn;
        draw(control, index, rect, state);
    };
    // 202 entries in all, so the clicks at 150 and further down hit existing entries.
    for (int i = 0; i < 200; ++i) {
        lbTrackList->Items.AddObject("10-Track " + std::to_string(i), std::make_unique<Track>(10));
    }
    TForm dialog(desktop, "frmTracks");
    TListBox* other = nullptr;

    struct Case {
        const char* what;
        std::function<void()> change;
        int mostPainted; // entries painted for it at most (-1: any number)
    };
    // The cases run in order and build on each other. After the click at 5, the shift click at 9
    // spans entries 5 to 9, which is five entries, and the cap of 6 leaves room for one more. The
    // plain click and the ctrl click are capped at 2.
    const Case cases[] = {
        {"a click", [&] { lbTrackList->SelectByClick(5, 0); }, 2},
        {"a shift click", [&] { lbTrackList->SelectByClick(9, ssShift); }, 6},
        {"a ctrl click far down", [&] { lbTrackList->SelectByClick(150, ssCtrl); }, 2},
        {"what an entry draws, then Repaint",
         [&] {
             lbTrackList->Items.ObjectAs<Track>(3)->status = 20;
             lbTrackList->Repaint();
         },
         -1},
        {"entries added and removed",
         [&] {
             lbTrackList->Items.Delete(0);
             lbTrackList->Items.AddObject("10-Zion", std::make_unique<Track>(10));
         },
         -1},
        {"the list's own colour", [&] { lbTrackList->Color = clYellow; }, -1},
        {"a form with a list shows",
         [&] {
             // other is kept for the "both lists change" case, which adds to it, so that case must
             // come after this one.
             other = dialog.Add<TListBox>("lbOther", &dialog);
             other->Items.Add("one");
             dialog.Show();
         },
         -1},
        {"both lists change",
         [&] {
             other->Items.Add("two");
             lbTrackList->SelectByClick(7, 0);
         },
         -1},
        {"the whole list replaced",
         [&] {
             lbTrackList->Items.Clear();
             for (int i = 0; i < 30; ++i) {
                 lbTrackList->Items.AddObject("10-New " + std::to_string(i), std::make_unique<Track>(20));
             }
         },
         -1},
        {"the form goes", [&] { dialog.Hide(); }, -1},
        {"the form shows again, the main form comes over it",
         [&] {
             // Showing form after dialog brings the main form over it, which changes the state of
             // both forms.
             dialog.Show();
             form.Show();
         },
         -1},
        {"the form before it goes while its list changes",
         [&] {
             // Hiding the dialog in the same task as a ctrl click: the list must still paint only
             // what the click touched, 2 entries at most.
             dialog.Hide();
             lbTrackList->SelectByClick(2, ssCtrl);
         },
         2},
        {"the list emptied", [&] { lbTrackList->Items.Clear(); }, -1},
    };
    desktop.Publish();
    json held = Snapshot();
    for (const auto& c : cases) {
        // since comes from the held copy, so each answer must patch from what the previous case
        // left, not from a fresh snapshot.
        const std::uint64_t since = held["version"];
        const int drawnBefore = drawn;
        loop.Post(c.change);
        loop.ProcessMessages();
        if (c.mostPainted >= 0) {
            EXPECT_LE(drawn - drawnBefore, c.mostPainted) << c.what;
        }
        const json now = Snapshot();
        // Every case must raise the version; the patch check below relies on there being a change.
        ASSERT_GT(now["version"], since) << c.what;
        const json answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
        ASSERT_TRUE(answer.contains("patch")) << c.what;
        held = Patched(std::move(held), answer);
        EXPECT_EQ(held, now) << c.what;
    }
}

// ListItemJsonWriter writes an entry's JSON straight to text. For every entry, with ops and
// without, its output must equal the dump of the JSON that ListItemSnapshot builds.
TEST_F(SnapshotTest, EntriesWrittenStraightAreTheTextsTheirSnapshotsDumpTo) {
    // Every kind of drawing, texts with what JSON escapes and ANSI letters beyond ASCII, fonts changing
    // from entry to entry and back.
    lbTrackList->OnDrawItem = [this](TControl*, int index, TRect rect, TOwnerDrawState) {
        TCanvas& canvas = lbTrackList->Canvas;
        // Even entries are bold and underlined and odd ones struck out; entries 0 and 3 are red
        // and the others gray. The font therefore changes from entry to entry and comes back.
        canvas.Font.Style = index % 2 == 0 ? TFontStyles{fsBold | fsUnderline} : TFontStyles{fsStrikeOut};
        canvas.Font.Color = index % 3 == 0 ? clRed : clGray;
        canvas.FillRect(rect);
        canvas.TextOut(rect.Left + 1, rect.Top, lbTrackList->Items[index]);
        canvas.Brush.Style = bsClear;
        // Quotes, a backslash, a tab and control characters are all things JSON must escape, and
        // both ways of writing must escape them the same way.
        canvas.TextRect(rect, rect.Left + 2, rect.Top + 1, "\"quoted\" \\ back\tslash\x01\x1f\x7f");
        canvas.MoveTo(rect.Left, rect.Bottom - 1);
        canvas.Pen.Width = 2;
        canvas.LineTo(rect.Right, rect.Bottom - 1);
        canvas.Draw(3, 4, "pic\xE9.bmp");
        canvas.DrawFocusRect(rect);
    };
    lbTrackList->Items.Clear();
    // The texts include an empty one, one with CR LF, and bytes above 127.
    for (const char* text : {"10-Mesa", "20-D\xFCnes \"one\"", "30-\xC6r\xF8\r\n", "", "10-\x80\x9F\xFF"}) {
        lbTrackList->Items.AddObject(text, std::make_unique<Track>(10));
    }
    // Entry 1 is selected, so one entry carries the selected state.
    lbTrackList->SetSelected(1, true);
    // PaintItems returns one op list per entry in index order, which is why painted[i] goes with
    // entry i.
    std::vector<std::vector<TCanvasOp>> painted = lbTrackList->PaintItems();
    ListItemJsonWriter writer;
    for (int i = 0; i < lbTrackList->Items.Count(); ++i) {
        const auto& ops = painted[static_cast<std::size_t>(i)];
        EXPECT_EQ(writer.Write(*lbTrackList, i, &ops), ListItemSnapshot(*lbTrackList, i, &ops).dump()) << i;
        // With null ops, the entry is written without drawn ops.
        EXPECT_EQ(writer.Write(*lbTrackList, i, nullptr), ListItemSnapshot(*lbTrackList, i, nullptr).dump())
            << i;
    }

    TCheckListBox* members = form.Add<TCheckListBox>("cblOnlineMem", &form);
    members->Items.Add("Rocket");
    members->Items.Add("Mud\xE9");
    // Entry 1 of the check list box is checked, so both checked and unchecked entries are written.
    members->SetChecked(1, true);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(writer.Write(*members, i, nullptr), ListItemSnapshot(*members, i, nullptr).dump()) << i;
    }
}

// 5000 entries go out first as a part that reaches at least past the view, painted without the
// rest, and then whole after one more pass.
TEST_F(SnapshotTest, ALongListGoesOutAroundItsViewFirstAndWholeInTheNextPass) {
    int drawn = 0;
    auto draw = lbTrackList->OnDrawItem;
    lbTrackList->OnDrawItem = [&](TControl* control, int index, TRect rect, TOwnerDrawState state) {
        ++drawn;
        draw(control, index, rect, state);
    };
    const int count = 5000;
    auto fill = [&](int entries, const std::string& prefix) {
        lbTrackList->Items.Clear();
        std::vector<TListItems::TNewEntry> added;
        for (int i = 0; i < entries; ++i) {
            char key[32];
            // %05d pads to five digits, for example "10-Track 00042".
            std::snprintf(key, sizeof key, "%s%05d", prefix.c_str(), i);
            // Every third entry (0, 3, 6 and so on) gets status 20 and draws italic gray.
            added.push_back({key, std::make_unique<Track>(i % 3 == 0 ? 20 : 10)});
        }
        // AddObjects adds the whole batch in one call.
        lbTrackList->Items.AddObjects(std::move(added));
    };
    auto pageList = [](const json& snapshot) { return snapshot["forms"][0]["controls"][0]; };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the list filled", [&] { fill(count, "10-Track "); }},
        {"scrolled far down and repainted with marks",
         [&] {
             // TopIndex 3000 puts the view on entries 3000 to 3009; the marked entries 2990 to
             // 3019 reach above and below it.
             lbTrackList->SetTopIndex(3000);
             for (int i = 2990; i < 3020; ++i) {
                 lbTrackList->Items.ObjectAs<Track>(i)->common = true;
             }
             lbTrackList->Repaint();
         }},
        {"filled again, shorter", [&] { fill(count - 700, "20-Other "); }},
    };
    desktop.Publish();
    json held = Snapshot();
    // This patches the held copy from its own version and checks it against the current state. It
    // runs after each pass, so both the first part and the rest are followed.
    auto follow = [&](const char* what, const char* step) {
        const std::uint64_t since = held["version"];
        const json answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
        ASSERT_TRUE(answer.contains("patch")) << what << step;
        held = Patched(std::move(held), answer);
        ASSERT_EQ(held, Snapshot()) << what << step;
    };
    for (const Case& c : cases) {
        drawn = 0;
        loop.Post(c.change);
        loop.ProcessMessages();
        follow(c.what, ": first part");
        // Fewer handler calls than entries: the first pass paints only around the view.
        EXPECT_LT(drawn, lbTrackList->Items.Count()) << c.what;
        // Around the view at once, painted alone; every entry there as it is.
        const json whole = pageList(BuildSnapshot(desktop));
        const json first = pageList(Snapshot());
        // TopIndex plus ten visible entries. At TopIndex 3000, the first part must hold at least
        // 3010 entries.
        const std::size_t view = static_cast<std::size_t>(lbTrackList->TopIndex() + 140 / 14);
        ASSERT_GE(first["items"].size(), view) << c.what;
        for (std::size_t i = 0; i < first["items"].size(); ++i) {
            // Every entry the first part holds must already match the fresh whole build.
            ASSERT_EQ(first["items"][i], whole["items"][i]) << c.what << " entry " << i;
        }

        // The next pass sends the rest; after it, the published state without its version equals a
        // fresh build.
        loop.ProcessMessages();
        follow(c.what, ": the rest");
        json now = Snapshot();
        now.erase("version");
        EXPECT_EQ(now, BuildSnapshot(desktop)) << c.what;
    }

    // A click that comes before the rest: the list still ends up whole, with the click.
    loop.Post([&] { fill(count, "30-Last "); });
    loop.ProcessMessages();
    follow("clicked early", ": first part");
    // The click at 4321 falls in the rest, which has not gone out yet, and it lands between the
    // first part and the rest.
    loop.Post([&] { lbTrackList->SelectByClick(4321, 0); });
    loop.ProcessMessages();
    follow("clicked early", ": the click");
    loop.ProcessMessages();
    follow("clicked early", ": the rest");
    json now = Snapshot();
    now.erase("version");
    EXPECT_EQ(now, BuildSnapshot(desktop));
    // Entry 4321 ends up selected in the whole list.
    EXPECT_EQ(pageList(now)["items"][4321]["selected"], true);
}

// Locations under LocalRoot map to LocalBase plus the relative path, percent-encoded as UTF-8.
// These can be written with a slash or a backslash, or as a file: URL. The http location passes
// through unchanged. A path leaving the root through "..", a folder that only begins with the
// root's name, another place, another scheme and an empty location all become about:blank.
TEST(BrowserSource, LocalFilesOnlyFromTheProgramsFolder) {
    platform::EventLoop loop;
    Desktop desktop(loop);
    desktop.LocalRoot = "/opt/zvr app";
    desktop.LocalBase = "http://127.0.0.1:4711/local/";
    struct Case {
        const char* location;
        const char* source;
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8077/recorder.php?RV=Mi4w", "http://127.0.0.1:8077/recorder.php?RV=Mi4w"},
             Case{"/opt/zvr app\\zvrrec.htm", "http://127.0.0.1:4711/local/zvrrec.htm"},
             Case{"/opt/zvr app/sub/r\xE9"
                  "c 1.htm",
                  "http://127.0.0.1:4711/local/sub/r%C3%A9c%201.htm"},
             Case{"file:///opt/zvr app/zvrrec.htm", "http://127.0.0.1:4711/local/zvrrec.htm"},
             Case{"/opt/zvr app/../etc/passwd", "about:blank"},
             Case{"/opt/zvr application/x.htm", "about:blank"},
             Case{"/etc/passwd", "about:blank"},
             Case{"javascript:alert(1)", "about:blank"},
             Case{"", "about:blank"},
         }) {
        EXPECT_EQ(BrowserSource(desktop, c.location), c.source) << c.location;
    }
}

TEST(BrowserSource, AProgramFolderBeyondAsciiShowsItsPages) {
    platform::EventLoop loop;
    Desktop desktop(loop);
    desktop.LocalBase = "http://127.0.0.1:4711/local/";
    // The root as the host names it (UTF-8), the location as the program does (ANSI): "Zo\xEB" is "Zoë".
    struct Case {
        const char* root;
        const char* location;
        const char* source;
    };
    for (const Case& c : {
             Case{"/home/jos\xC3\xA9/Zo\xC3\xAB", "/home/jos\xE9/Zo\xEB\\zvrrecords.htm",
                  "http://127.0.0.1:4711/local/zvrrecords.htm"},
             Case{"C:\\users\\Jos\xC3\xA9\\Zo\xC3\xAB", "C:\\users\\Jos\xE9\\Zo\xEB\\zvrrec\xE9.htm",
                  "http://127.0.0.1:4711/local/zvrrec%C3%A9.htm"},
             // The same letters in another encoding are another folder.
             Case{"/home/jos\xC3\xA9/Zo\xC3\xAB", "/home/jos\xC3\xA9/Zo\xC3\xAB/zvrrecords.htm",
                  "about:blank"},
         }) {
        // The root changes per case on the same desktop; BrowserSource reads it on every call.
        desktop.LocalRoot = c.root;
        EXPECT_EQ(BrowserSource(desktop, c.location), c.source) << c.location;
    }
}

// A list reloaded with a few entries more or fewer in one stretch (a filter box's click, a track added in
// its place) sends that stretch, not every entry that moved along, and the page's copy still ends whole.
TEST_F(SnapshotTest, EntriesThatComeOrGoInOneStretchGoOutAsThatStretch) {
    // The list is rebuilt from scratch with tracks from..to, leaving out skipFrom..skipTo. Texts
    // are numbered 1000 + i, so a track keeps its text wherever it sits; for example, fill(0, 300,
    // 0, 3) starts at "10-Track 1003".
    auto fill = [&](int from, int to, int skipFrom, int skipTo) {
        lbTrackList->Items.Clear();
        for (int i = from; i < to; ++i) {
            if (i < skipFrom || i >= skipTo) {
                lbTrackList->Items.AddObject("10-Track " + std::to_string(1000 + i),
                                             std::make_unique<Track>(10));
            }
        }
    };
    fill(0, 300, 0, 0);
    desktop.Publish();
    json held = Snapshot();

    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t entryOperations; // 0: the list goes whole
    };
    const Case cases[] = {
        {"three gone at the top", [&] { fill(0, 300, 0, 3); }, 3},
        {"they come back", [&] { fill(0, 300, 0, 0); }, 3},
        {"five gone in the middle", [&] { fill(0, 300, 140, 145); }, 5},
        {"two gone at the end", [&] { fill(0, 298, 140, 145); }, 2},
        {"most of it gone", [&] { fill(0, 100, 0, 0); }, 0},
        {"all of it new", [&] { fill(500, 700, 0, 0); }, 0},
    };
    for (const auto& c : cases) {
        const std::uint64_t since = held["version"];
        loop.Post(c.change);
        loop.ProcessMessages();
        loop.ProcessMessages(); // a long list's rest follows in the next pass
        const json now = Snapshot();
        const json answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
        ASSERT_TRUE(answer.contains("patch")) << c.what;
        std::size_t entryOperations = 0;
        bool whole = false;
        // Operations whose path contains /items count as entry operations. A path that ends right
        // at "/items" (six characters) replaces the whole array.
        for (const json& operation : answer["patch"]) {
            const std::string path = operation["path"];
            const std::size_t items = path.find("/items");
            if (items != std::string::npos) {
                ++entryOperations;
                whole = whole || items + 6 == path.size();
            }
        }
        if (c.entryOperations == 0) {
            EXPECT_TRUE(whole) << c.what;
        } else {
            EXPECT_FALSE(whole) << c.what;
            EXPECT_EQ(entryOperations, c.entryOperations) << c.what;
        }
        // Whatever form the patch took, the held copy must rebuild the current state.
        held = Patched(std::move(held), answer);
        EXPECT_EQ(held, now) << c.what;
    }
}

// A long list goes out in two parts, but when entries came or went above the rest (a filter box's click)
// the first pass sends only them, the rest kept as the page has it, and the next pass only what of the
// rest was not as kept.
TEST_F(SnapshotTest, EntriesThatComeOrGoAboveALongListsRestGoOutAloneAndTheRestStays) {
    const int count = 5000;
    int changedAt = -1; // an entry drawn on green, far below the view
    // Every time it is called, this rebuilds all 5000 tracks minus skipFrom..skipTo, with the
    // entry for changedAt drawn on green.
    auto fill = [&](int skipFrom, int skipTo) {
        lbTrackList->Items.Clear();
        std::vector<TListItems::TNewEntry> added;
        for (int i = 0; i < count; ++i) {
            if (i < skipFrom || i >= skipTo) {
                added.push_back(
                    {"10-Track " + std::to_string(10000 + i), std::make_unique<Track>(10, i == changedAt)});
            }
        }
        lbTrackList->Items.AddObjects(std::move(added));
    };
    auto entryOperations = [](const json& answer, bool& whole) {
        std::size_t operations = 0;
        for (const json& operation : answer["patch"]) {
            const std::string path = operation["path"];
            const std::size_t items = path.find("/items");
            if (items != std::string::npos) {
                ++operations;
                whole = whole || items + 6 == path.size();
            }
        }
        return operations;
    };
    fill(0, 0);
    // The list starts published whole, with all 5000 entries in the held copy.
    json held = PublishedWhole();
    ASSERT_EQ(static_cast<std::size_t>(count), held["forms"][0]["controls"][0]["items"].size());

    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t first; // entry operations of the first pass
        std::size_t rest;  // and of the next
    };
    // fill(5, 7) removes two entries near the top while track 4000 turns green. The first pass
    // then sends the two removals, and the next pass the one changed entry. A rest count of 0
    // leaves that pass unchecked.
    const Case cases[] = {
        {"three gone at the top", [&] { fill(0, 3); }, 3, 0},
        {"they come back", [&] { fill(0, 0); }, 3, 0},
        {"two gone near the top, one far below changed",
         [&] {
             changedAt = 4000;
             fill(5, 7);
         },
         2, 1},
        {"a stretch gone below the first part", [&] { fill(2000, 2100); }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs two passes: the change, then an empty task so the loop makes the pass
        // that sends the rest.
        for (const bool first : {true, false}) {
            const std::size_t expected = first ? c.first : c.rest;
            const std::uint64_t since = held["version"];
            loop.Post(first ? c.change : [] {});
            loop.ProcessMessages();
            const json answer =
                json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
            ASSERT_TRUE(answer.contains("patch"));
            bool whole = false;
            const std::size_t operations = entryOperations(answer, whole);
            // An expected count of 0 leaves the pass's operations unchecked; only the end state is
            // checked.
            if (expected > 0) {
                EXPECT_FALSE(whole);
                EXPECT_EQ(expected, operations);
            }
            held = Patched(std::move(held), answer);
            ASSERT_TRUE(held == Snapshot());
        }
        json now = held;
        now.erase("version");
        const json whole = BuildSnapshot(desktop);
        const json& nowItems = now["forms"][0]["controls"][0]["items"];
        const json& wholeItems = whole["forms"][0]["controls"][0]["items"];
        ASSERT_EQ(wholeItems.size(), nowItems.size());
        for (std::size_t i = 0; i < wholeItems.size(); ++i) {
            // Texts are compared first, so a mismatch names its entry before the whole comparison.
            ASSERT_EQ(wholeItems[i]["text"], nowItems[i]["text"]) << "entry " << i;
        }
        EXPECT_TRUE(now == whole);
    }

    // A click far below that comes before the rest: the list still ends up as it is, with the click.
    for (const auto& step :
         std::vector<std::function<void()>>{[&] { fill(0, 0); }, [] {}, [&] { fill(0, 3); },
                                            [&] { lbTrackList->SelectByClick(4321, 0); }, [] {}}) {
        // The steps are: refill whole, let its rest out, take three off the top, click at 4321
        // before that rest, then one empty pass.
        const std::uint64_t since = held["version"];
        loop.Post(step);
        loop.ProcessMessages();
        const json answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
        ASSERT_TRUE(answer.contains("patch"));
        held = Patched(std::move(held), answer);
        ASSERT_TRUE(held == Snapshot());
    }
    json now = held;
    now.erase("version");
    EXPECT_TRUE(now == BuildSnapshot(desktop));
    EXPECT_EQ(now["forms"][0]["controls"][0]["items"][4321]["selected"], true);
}

// A long list filtered again in place (some entries kept, others gone or new) goes out in one pass as the
// entries that came and went, the kept ones untouched; only when many new ones must be drawn does it go
// out in two parts.
TEST_F(SnapshotTest, AReshapedLongListSendsOnlyWhatCameAndWentInOnePass) {
    const int count = 5000;
    std::vector<int> listed; // the tracks the list holds, by number
    // For each shown track, the entry takes the track's current index in the list if it is already
    // listed, or -1 with a new text and Track. at only moves forward, which works because listed
    // is kept in track order.
    auto refilter = [&](const std::function<bool(int)>& shown) {
        std::vector<TListItems::TShapedEntry> shaped;
        std::vector<int> now;
        std::size_t at = 0;
        for (int track = 0; track < count; ++track) {
            while (at < listed.size() && listed[at] < track) {
                ++at;
            }
            if (!shown(track)) {
                continue;
            }
            if (at < listed.size() && listed[at] == track) {
                shaped.push_back({static_cast<int>(at), {}});
            } else {
                shaped.push_back(
                    {-1, {"10-Track " + std::to_string(10000 + track), std::make_unique<Track>(10)}});
            }
            now.push_back(track);
        }
        // Reshape builds the new list from kept indexes and new entries.
        lbTrackList->Items.Reshape(std::move(shaped));
        listed = std::move(now);
    };
    lbTrackList->Items.Clear();
    // Reshaped again before its rest went out: what goes out is the list as it is all the same.
    loop.Post([&] { refilter([](int) { return true; }); });
    loop.ProcessMessages();
    loop.Post([&] { refilter([](int track) { return track % 2 == 0 || track < 100; }); });
    loop.ProcessMessages();
    {
        const json sent = Snapshot()["forms"][0]["controls"][0]["items"];
        const json shown = BuildSnapshot(desktop)["forms"][0]["controls"][0]["items"];
        ASSERT_GE(sent.size(), 200u);
        // Only the first 200 entries are compared, and the first part must hold them.
        for (std::size_t i = 0; i < 200; ++i) {
            ASSERT_EQ(shown[i], sent[i]) << "entry " << i;
        }
    }
    // Back to all 5000 and published whole, then entry 10 is selected and published whole again;
    // held starts from there.
    refilter([](int) { return true; });
    PublishedWhole();
    lbTrackList->SetSelected(10, true);
    json held = PublishedWhole();
    ASSERT_EQ(static_cast<std::size_t>(count), held["forms"][0]["controls"][0]["items"].size());

    struct Case {
        const char* what;
        std::function<void()> change;
        std::size_t operations; // on the entries, in the first pass; 0: the list goes out in two parts
    };
    // Three gone at the top gives 3 removals plus entry 10 going out unselected: 4. "Track % 1000
    // != 7" drops tracks 7, 1007, 2007, 3007 and 4007: 5. Keeping 10 tracks replaces the array in
    // one operation.
    const Case cases[] = {
        // The selected entry is kept, and shown unselected.
        {"three gone at the top", [&] { refilter([](int track) { return track >= 3; }); }, 4},
        {"they come back", [&] { refilter([](int) { return true; }); }, 3},
        {"some gone far below the view, some come back",
         [&] { refilter([](int track) { return track % 1000 != 7; }); }, 5},
        {"most gone: the list whole", [&] { refilter([](int track) { return track < 10; }); }, 1},
        {"thousands new: in two parts", [&] { refilter([](int) { return true; }); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t since = held["version"];
        loop.Post(c.change);
        loop.ProcessMessages();
        const json answer = json::parse(publisher.WaitForChanges(since, std::chrono::milliseconds(0)).Json);
        ASSERT_TRUE(answer.contains("patch"));
        std::size_t operations = 0;
        for (const json& operation : answer["patch"]) {
            // An operation counts when its path contains /items.
            operations += operation["path"].get<std::string>().find("/items") != std::string::npos ? 1 : 0;
        }
        held = Patched(std::move(held), answer);
        ASSERT_TRUE(held == Snapshot());
        json now = held;
        now.erase("version");
        if (c.operations > 0) {
            EXPECT_EQ(c.operations, operations);
            // Whole after the one pass: nothing left for a next one.
            EXPECT_TRUE(now == BuildSnapshot(desktop));
        } else {
            // For a change sent in two parts, the first pass leaves the list short of a fresh
            // build, and the next pass makes it whole.
            EXPECT_FALSE(now == BuildSnapshot(desktop));
            const std::uint64_t first = held["version"];
            loop.ProcessMessages();
            held = Patched(std::move(held),
                           json::parse(publisher.WaitForChanges(first, std::chrono::milliseconds(0)).Json));
            now = held;
            now.erase("version");
            EXPECT_TRUE(now == BuildSnapshot(desktop));
        }
    }
}
