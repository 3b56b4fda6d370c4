#include "ui/ListBox.h"
#include "platform/EventLoop.h"
#include "ui/Desktop.h"
#include "ui/Form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zvr;

namespace {

// An entry object that counts its destructions.
struct Counted : TObject {
    Counted(int& freed, std::string tag) : freed(freed), tag(std::move(tag)) {}
    ~Counted() override { ++freed; }
    int& freed;
    std::string tag;
};

class ListBoxTest : public ::testing::Test {
  protected:
    // Declared first: the entries count into it until the form is gone.
    int freed = 0;
    platform::EventLoop loop;
    Desktop desktop{loop};
    TForm form{desktop, "frmMain"};
    TListBox* list = form.Add<TListBox>("lbTrackList", &form);

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (int i = 0; i < list->Items.Count(); ++i) {
            texts.push_back(list->Items[i]);
        }
        return texts;
    }
    std::vector<int> SelectedIndexes() const {
        std::vector<int> selected;
        for (int i = 0; i < list->Items.Count(); ++i) {
            if (list->Selected(i)) {
                selected.push_back(i);
            }
        }
        return selected;
    }
};

} // namespace

TEST_F(ListBoxTest, SortedListKeepsOrderAndObjectsFollowTheirEntries) {
    list->SetSorted(true);
    for (const char* key : {"20-Mesa", "10-canyon", "10-Bluff", "30-zzzzoldtrack", "10-bluff"}) {
        int index = list->Items.AddObject(key, std::make_unique<Counted>(freed, key));
        EXPECT_EQ(list->Items[index], key);
    }
    // Case does not order; equal keys keep their arrival order.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"10-Bluff", "10-bluff", "10-canyon", "20-Mesa", "30-zzzzoldtrack"}));
    for (int i = 0; i < list->Items.Count(); ++i) {
        EXPECT_EQ(list->Items.ObjectAs<Counted>(i)->tag, list->Items[i]);
    }

    // A changed key stays in place until the list is sorted again, and the
    // selection moves with its entry.
    list->SetItemIndex(3);
    list->Items.SetString(3, "00-Mesa");
    EXPECT_EQ(list->Items[3], "00-Mesa");
    list->Sort();
    EXPECT_EQ(list->Items[0], "00-Mesa");
    EXPECT_EQ(list->Items.ObjectAs<Counted>(0)->tag, "20-Mesa");
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(freed, 0);
}

TEST_F(ListBoxTest, ObjectsAreFreedOnRemovalReplacementAndClearAndWhenTheFormGoes) {
    for (int i = 0; i < 4; ++i) {
        list->Items.AddObject("t" + std::to_string(i), std::make_unique<Counted>(freed, "t"));
    }
    list->Items.Delete(1);
    EXPECT_EQ(freed, 1);
    list->Items.SetObject(0, std::make_unique<Counted>(freed, "new"));
    EXPECT_EQ(freed, 2);
    list->Items.Clear(); // the two left and the replacement
    EXPECT_EQ(freed, 5);
    EXPECT_EQ(list->Items.Count(), 0);

    int freedWithForm = 0;
    {
        TForm other(desktop, "frmOther");
        auto* otherList = other.Add<TCheckListBox>("cblOnlineMem", &other);
        otherList->Items.AddObject("Bob", std::make_unique<Counted>(freedWithForm, "Bob"));
        otherList->Items.AddObject("alice", std::make_unique<Counted>(freedWithForm, "alice"));
    }
    EXPECT_EQ(freedWithForm, 2);
}

TEST_F(ListBoxTest, SingleSelectItemIndexIsTheSelection) {
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);
    for (const char* t : {"a", "b", "c", "d"}) {
        list->Items.Add(t);
    }
    list->SetItemIndex(2);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{2}));
    EXPECT_EQ(list->SelCount(), 1);

    list->SetSelected(0, true); // selecting another moves the one selection
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0}));

    list->Items.Insert(0, "first"); // the selection follows its entry
    EXPECT_EQ(list->ItemIndex(), 1);
    list->Items.Delete(0);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->Items.Delete(0); // removing the selected entry selects nothing
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);

    list->SetItemIndex(7); // out of range
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(1);
    list->Items.Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_THROW(list->Selected(0), std::out_of_range);
}

TEST_F(ListBoxTest, MultiSelectClicksFollowWindowsRules) {
    list->SetMultiSelect(true);
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) {
        list->Items.Add(t);
    }
    EXPECT_EQ(list->ItemIndex(), -1);

    struct Click {
        int index;
        TShiftState shift;
        std::vector<int> selected;
    };
    const std::vector<Click> clicks = {
        {1, 0, {1}},                         // plain click: only that entry
        {3, ssShift, {1, 2, 3}},             // shift: range from the anchor
        {5, ssCtrl, {1, 2, 3, 5}},           // ctrl: toggles, anchor moves
        {4, ssShift, {4, 5}},                // shift without ctrl: range only
        {2, ssShift | ssCtrl, {2, 3, 4, 5}}, // shift+ctrl: range added
        {3, ssCtrl, {2, 4, 5}},              // ctrl on a selected entry: off
        {0, 0, {0}},
    };
    for (const auto& click : clicks) {
        list->SelectByClick(click.index, click.shift);
        EXPECT_EQ(SelectedIndexes(), click.selected) << "click on " << click.index;
        EXPECT_EQ(list->ItemIndex(), click.index);
        EXPECT_EQ(list->SelCount(), static_cast<int>(click.selected.size()));
    }

    // ItemIndex is only the caret: setting it selects nothing.
    list->SetItemIndex(4);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0}));

    // Flags stay on their entries when one before them goes.
    list->SetSelected(3, true);
    list->Items.Delete(1);
    EXPECT_EQ(SelectedIndexes(), (std::vector<int>{0, 2}));
    EXPECT_EQ(list->ItemIndex(), 3);
    list->Items.Delete(3); // the caret's entry
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ListBoxTest, ItemAtPosCountsFromTheTopEntry) {
    list->SetBounds(0, 0, 200, 70);
    list->ItemHeight = 14;
    for (int i = 0; i < 10; ++i) {
        list->Items.Add("t" + std::to_string(i));
    }
    EXPECT_EQ(list->ItemAtPos({5, 0}, true), 0);
    EXPECT_EQ(list->ItemAtPos({5, 29}, true), 2);
    list->SetTopIndex(8);
    EXPECT_EQ(list->ItemAtPos({5, 15}, true), 9);
    EXPECT_EQ(list->ItemAtPos({5, 30}, true), -1); // below the last entry
    EXPECT_EQ(list->ItemAtPos({5, 30}, false), 10);
    EXPECT_EQ(list->ItemAtPos({-1, 5}, true), -1); // outside the list
    EXPECT_EQ(list->ItemRect(9), (TRect{0, 14, 200, 28}));
    list->Items.Clear();
    EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListBoxTest, CheckListKeepsTicksWithSortedEntries) {
    auto* members = form.Add<TCheckListBox>("cblOnlineMem", &form);
    members->SetSorted(true);
    int clicks = 0;
    members->OnClickCheck = [&](TObject* sender) {
        EXPECT_EQ(sender, members);
        ++clicks;
    };
    members->Items.Add("carl");
    members->Items.Add("Bob");
    members->UserCheck(1, true); // carl
    members->Items.Add("alice");
    EXPECT_EQ(members->Items[0], "alice");
    EXPECT_FALSE(members->Checked(0));
    EXPECT_FALSE(members->Checked(1));
    EXPECT_TRUE(members->Checked(2));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ListBoxTest, SelectionChangesNameTheEntriesTheyTouchedAndOtherChangesNameNone) {
    list->SetMultiSelect(true);
    for (int i = 0; i < 50; ++i) {
        list->Items.Add("entry " + std::to_string(i));
    }
    const auto touched = [&](const std::function<void()>& change) {
        const std::vector<int> before = SelectedIndexes();
        const int caret = list->ItemIndex();
        const auto revision = list->Revision();
        change();
        EXPECT_GT(list->Revision(), revision);
        std::vector<int> changed;
        std::vector<int> after = SelectedIndexes();
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                      std::back_inserter(changed));
        auto named = list->EntriesChangedSince(revision);
        if (!named) {
            return std::optional<std::vector<int>>();
        }
        // Every entry whose selection changed, and beyond them at most the caret's old and new entry.
        for (int index : changed) {
            EXPECT_NE(std::find(named->begin(), named->end(), index), named->end()) << index;
        }
        for (int index : *named) {
            const bool expected = std::find(changed.begin(), changed.end(), index) != changed.end() ||
                                  index == caret || index == list->ItemIndex();
            EXPECT_TRUE(expected) << index;
        }
        return named;
    };
    EXPECT_TRUE(touched([&] { list->SelectByClick(10, 0); }));
    EXPECT_TRUE(touched([&] { list->SelectByClick(14, ssShift); }));
    EXPECT_TRUE(touched([&] { list->SelectByClick(30, ssCtrl); }));
    EXPECT_TRUE(touched([&] { list->SelectByClick(2, 0); }));
    EXPECT_TRUE(touched([&] { list->SetSelected(7, true); }));
    EXPECT_TRUE(touched([&] { list->SetItemIndex(40); }));
    EXPECT_TRUE(touched([&] { list->ClearSelection(); }));
    EXPECT_TRUE(touched([&] { list->SelectAll(); }));

    // Anything that may change every entry names none: all are painted again.
    EXPECT_FALSE(touched([&] { list->Items.Add("one more"); }));
    EXPECT_FALSE(touched([&] { list->Items.SetString(3, "renamed"); }));
    EXPECT_FALSE(touched([&] { list->Repaint(); }));
    EXPECT_FALSE(touched([&] { list->SetTopIndex(5); }));

    // Several changes since a revision add up; a revision from before a whole change, or one the list
    // never had, names none.
    const auto start = list->Revision();
    list->SelectByClick(20, 0);
    list->SelectByClick(21, ssCtrl);
    auto since = list->EntriesChangedSince(start);
    ASSERT_TRUE(since);
    EXPECT_NE(std::find(since->begin(), since->end(), 20), since->end());
    EXPECT_NE(std::find(since->begin(), since->end(), 21), since->end());
    EXPECT_EQ(list->EntriesChangedSince(list->Revision()), std::vector<int>());
    EXPECT_FALSE(list->EntriesChangedSince(start - 1));
    EXPECT_FALSE(list->EntriesChangedSince(list->Revision() + 1));

    // In a single-select list a click touches the old and the new selected entry.
    list->SetMultiSelect(false);
    list->SetItemIndex(4);
    const auto single = list->Revision();
    list->SelectByClick(9, 0);
    EXPECT_EQ(list->EntriesChangedSince(single), (std::vector<int>{4, 9}));
}

TEST_F(ListBoxTest, ManyEntriesAddedAtOnceEndWhereAddingOneByOneWouldPutThem) {
    struct Case {
        const char* what;
        bool sorted;
        std::vector<std::string> before; // entries added one by one first
        std::vector<std::string> added;  // then these at once
    };
    const Case cases[] = {
        {"a sorted list filled in its order, case not counting",
         true,
         {},
         {"10-able", "10-Alpine", "10-alps", "20-Moon"}},
        {"equal texts keep the order given", true, {}, {"10-Mesa", "10-MESA", "10-mesa", "20-x"}},
        {"after the entries there", true, {"10-a", "10-b"}, {"10-B", "10-c", "10-D"}},
        {"out of order", true, {}, {"20-Moon", "10-able", "10-Alpine", "10-able"}},
        {"some before the entries there", true, {"10-m", "20-z"}, {"10-a", "10-n", "30-a"}},
        {"an unsorted list keeps them as given", false, {"b"}, {"c", "a", "B"}},
    };
    // Filled one entry at a time, as every list was before.
    TListBox* reference = form.Add<TListBox>("lbReference", &form);
    for (const Case& c : cases) {
        for (TListBox* each : {list, reference}) {
            each->Items.Clear();
            each->SetSorted(c.sorted);
            for (const std::string& text : c.before) {
                each->Items.AddObject(text, std::make_unique<Counted>(freed, text));
            }
        }
        list->SetItemIndex(static_cast<int>(c.before.size()) - 1);
        reference->SetItemIndex(static_cast<int>(c.before.size()) - 1);
        const unsigned long long revision = list->Revision();

        std::vector<TListItems::TNewEntry> entries;
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            const std::string tag = c.added[i] + "#" + std::to_string(i);
            entries.push_back({c.added[i], std::make_unique<Counted>(freed, tag)});
            reference->Items.AddObject(c.added[i], std::make_unique<Counted>(freed, tag));
        }
        list->Items.AddObjects(std::move(entries));

        ASSERT_EQ(list->Items.Count(), reference->Items.Count()) << c.what;
        for (int i = 0; i < list->Items.Count(); ++i) {
            EXPECT_EQ(list->Items[i], reference->Items[i]) << c.what << " entry " << i;
            EXPECT_EQ(list->Items.ObjectAs<Counted>(i)->tag, reference->Items.ObjectAs<Counted>(i)->tag)
                << c.what << " entry " << i;
        }
        EXPECT_EQ(list->ItemIndex(), reference->ItemIndex()) << c.what;
        EXPECT_GT(list->Revision(), revision) << c.what;

        // The list owns what it took: clearing it frees every object.
        const int freedBefore = freed;
        list->Items.Clear();
        EXPECT_EQ(freed - freedBefore, static_cast<int>(c.before.size() + c.added.size())) << c.what;
    }
}

TEST_F(ListBoxTest, ReshapingEndsAsClearingAndAddingWouldAndKeepsWhatStays) {
    struct Case {
        const char* what;
        bool sorted;
        std::vector<std::string> before;
        // Each entry after: a kept one's index before ("#2"), or a new text.
        std::vector<std::string> after;
        bool told; // whether the list tells which entries stayed
    };
    const Case cases[] = {
        {"a filter hiding some and showing others",
         true,
         {"10-a", "10-b", "30-c", "30-d", "30-e"},
         {"10-a", "#1", "20-x", "#3", "#4"},
         true},
        {"every entry gone", true, {"10-a", "10-b"}, {}, true},
        {"every entry new", true, {"10-a"}, {"20-a", "20-B", "20-c"}, true},
        {"a new entry out of order goes to its place", true, {"10-a", "10-c"}, {"#0", "30-z", "#1"}, false},
        {"an unsorted list keeps them as given", false, {"b", "a"}, {"z", "#0", "#1", "c"}, true},
    };
    TListBox* reference = form.Add<TListBox>("lbReference", &form);
    list->SetMultiSelect(true);
    for (const Case& c : cases) {
        list->Items.Clear();
        list->SetSorted(c.sorted);
        reference->Items.Clear();
        reference->SetSorted(c.sorted);
        std::vector<const TObject*> objects;
        for (const std::string& text : c.before) {
            list->Items.AddObject(text, std::make_unique<Counted>(freed, text));
        }
        for (int i = 0; i < list->Items.Count(); ++i) {
            objects.push_back(list->Items.Objects(i));
        }
        if (list->Items.Count() > 1) {
            list->SetSelected(1, true);
            list->SetItemIndex(0);
            list->SetTopIndex(1);
        }
        const unsigned long long revision = list->Revision();

        std::vector<TListItems::TShapedEntry> shaped;
        std::vector<int> keptFrom;
        for (const std::string& entry : c.after) {
            std::string text = entry;
            int kept = -1;
            if (entry[0] == '#') {
                kept = std::stoi(entry.substr(1));
                text = list->Items[kept];
                shaped.push_back({kept, {}});
            } else {
                shaped.push_back({-1, {text, std::make_unique<Counted>(freed, text)}});
            }
            keptFrom.push_back(kept);
            reference->Items.AddObject(text, std::make_unique<Counted>(freed, text));
        }
        int kept = 0;
        for (int from : keptFrom) {
            kept += from >= 0 ? 1 : 0;
        }
        const int freedBefore = freed;
        list->Items.Reshape(std::move(shaped));

        // What a Clear and the same entries added one by one leave.
        ASSERT_EQ(list->Items.Count(), reference->Items.Count()) << c.what;
        for (int i = 0; i < list->Items.Count(); ++i) {
            EXPECT_EQ(list->Items[i], reference->Items[i]) << c.what << " entry " << i;
            EXPECT_EQ(list->Items.ObjectAs<Counted>(i)->tag, reference->Items.ObjectAs<Counted>(i)->tag)
                << c.what << " entry " << i;
        }
        EXPECT_EQ(SelectedIndexes(), std::vector<int>()) << c.what;
        EXPECT_EQ(list->SelCount(), 0) << c.what;
        EXPECT_EQ(list->ItemIndex(), -1) << c.what;
        EXPECT_EQ(list->TopIndex(), 0) << c.what;
        // Only the entries that went are freed; the kept ones are the same objects.
        EXPECT_EQ(freed - freedBefore, static_cast<int>(c.before.size()) - kept) << c.what;

        const auto since = list->ChangesSince(revision);
        ASSERT_EQ(since.has_value(), c.told) << c.what;
        EXPECT_FALSE(list->EntriesChangedSince(revision)) << c.what;
        if (!since) {
            continue;
        }
        ASSERT_TRUE(since->Sources) << c.what;
        EXPECT_EQ(*since->Sources, keptFrom) << c.what;
        for (int i = 0; i < list->Items.Count(); ++i) {
            if (keptFrom[static_cast<std::size_t>(i)] >= 0) {
                EXPECT_EQ(list->Items.Objects(i),
                          objects[static_cast<std::size_t>(keptFrom[static_cast<std::size_t>(i)])])
                    << c.what << " entry " << i;
            }
        }
        // The kept entries that were selected or had the caret are drawn otherwise now.
        for (int i = 0; i < list->Items.Count(); ++i) {
            const int from = keptFrom[static_cast<std::size_t>(i)];
            const bool unmarked = from == 0 || from == 1;
            EXPECT_EQ(std::find(since->Changed.begin(), since->Changed.end(), i) != since->Changed.end(),
                      unmarked)
                << c.what << " entry " << i;
        }
    }
}

namespace {

// Entries to reshape a list into: "#n" keeps the list's entry n, any other text is a new entry.
std::vector<TListItems::TShapedEntry> Shape(const std::vector<std::string>& wanted) {
    std::vector<TListItems::TShapedEntry> shaped;
    for (const std::string& entry : wanted) {
        if (entry[0] == '#') {
            shaped.push_back({std::stoi(entry.substr(1)), {}});
        } else {
            shaped.push_back({-1, {entry, nullptr}});
        }
    }
    return shaped;
}

} // namespace

TEST_F(ListBoxTest, ReshapesAndSelectionChangesAddUpAndAWrongShapeIsRefused) {
    list->SetSorted(true);
    for (const char* text : {"a", "b", "c", "d", "e", "f"}) {
        list->Items.Add(text);
    }
    const auto start = list->Revision();
    list->SelectByClick(4, 0); // "e", and the caret
    // Keeps b, d, e, f; then, a selection click on what is now entry 0 ("b").
    list->Items.Reshape(Shape({"#1", "#3", "#4", "#5"}));
    list->SelectByClick(0, 0);
    // Keeps b, e and adds "ea" after e.
    list->Items.Reshape(Shape({"#0", "#2", "ea"}));
    ASSERT_EQ(Texts(), (std::vector<std::string>{"b", "e", "ea"}));

    const auto since = list->ChangesSince(start);
    ASSERT_TRUE(since);
    EXPECT_EQ(since->Sources, (std::vector<int>{1, 4, -1}));
    // "b", selected between the two and unmarked by the second, and "e", selected before the first.
    EXPECT_EQ(since->Changed, (std::vector<int>{0, 1}));

    // However many reshapes follow one another, the last ones can be told; the oldest are let go.
    std::vector<unsigned long long> before;
    for (int round = 0; round < 6; ++round) {
        before.push_back(list->Revision());
        list->Items.Reshape(Shape({"#0", "#1", "#2"}));
    }
    EXPECT_EQ(list->ChangesSince(before[5])->Sources, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->ChangesSince(before[3])->Sources, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(list->ChangesSince(before[0]));
    EXPECT_FALSE(list->ChangesSince(start));

    // Kept entries out of their order, or not there, are refused and change nothing.
    EXPECT_THROW(list->Items.Reshape(Shape({"#1", "#0"})), std::invalid_argument);
    EXPECT_THROW(list->Items.Reshape(Shape({"#0", "#3"})), std::out_of_range);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"b", "e", "ea"}));

    // An entry put out of place by SetString is not taken for in order: reshaping sorts it in.
    list->Items.SetString(0, "z");
    list->Items.Reshape(Shape({"#0", "#1", "#2"}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"e", "ea", "z"}));
}
