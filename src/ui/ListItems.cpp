/*
 * Keeps a list box's entries, each a text with an owned object, and reports insertions, appends,
 * removals, reshapes and clears to the owning list box as they happen. In a sorted owner,
 * AddObject finds each entry's slot by binary search with the owner's CompareStrings. Insert,
 * InsertObject and SetString put text exactly where asked and clear inOrder_. AddObjects and
 * Reshape do their work in one step only when the result is known to be in order; otherwise they
 * fall back to one AddObject per entry. Entries and objects that leave the list are destroyed only
 * after entries_ and the owner agree again.
 */
#include "ui/ListItems.h"

#include <cctype>
#include <stdexcept>
#include <utility>

#include "ui/ListBox.h"

namespace zvr {

void TListItems::Check(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
}

// Upper-bound binary search that assumes entries_ is in CompareStrings order; equal texts land
// after those already held. Example with "a","b","b","c" and text "b": middle 2 is "b", so low
// becomes 3; middle 3 is "c", so high becomes 3; the result is 3.
int TListItems::SortedPosition(const std::string& text) const {
    int low = 0, high = Count();
    while (low < high) {
        int middle = (low + high) / 2;
        if (owner_.CompareStrings(entries_[static_cast<std::size_t>(middle)].Text, text) <= 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

int TListItems::Add(std::string text) {
    return AddObject(std::move(text), nullptr);
}

int TListItems::AddObject(std::string text, std::unique_ptr<TObject> object) {
    // Appended texts in an unsorted list are never compared, so order can no longer be assumed.
    if (!owner_.Sorted()) {
        inOrder_ = false;
    }
    int index = owner_.Sorted() ? SortedPosition(text) : Count();
    Place(index, std::move(text), std::move(object));
    return index;
}

bool TListItems::FollowInOrder(const std::vector<TNewEntry>& entries) const {
    // The first goes where AddObject would put it, at the end; each of the others after the one before.
    if (entries.empty() || SortedPosition(entries.front().Text) != Count()) {
        // Reached for an empty vector, which gives true, or when the first entry would land before
        // some held entry, which gives false.
        return entries.empty();
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (owner_.CompareStrings(entries[i - 1].Text, entries[i].Text) > 0) {
            return false;
        }
    }
    return true;
}

void TListItems::AddObjects(std::vector<TNewEntry> entries) {
    if (entries.empty()) {
        return;
    }
    // An entry equal to the one before it goes after it, as AddObject puts it: order within equal texts
    // is the order given.
    if (owner_.Sorted() && !FollowInOrder(entries)) {
        // Each entry gets its own binary search and its own ItemInserted notification.
        for (TNewEntry& entry : entries) {
            AddObject(std::move(entry.Text), std::move(entry.Object));
        }
        return;
    }
    if (!owner_.Sorted()) {
        inOrder_ = false;
    }
    entries_.reserve(entries_.size() + entries.size());
    for (TNewEntry& entry : entries) {
        Entry added;
        added.Text = std::move(entry.Text);
        added.Object = std::move(entry.Object);
        entries_.push_back(std::move(added));
    }
    // A single notification covers the whole batch, instead of one ItemInserted per entry.
    owner_.ItemsAppended();
}

void TListItems::Insert(int index, std::string text) {
    InsertObject(index, std::move(text), nullptr);
}

// Checks that each adjacent pair of resulting texts is nondecreasing; the lambda reads a kept
// entry's text from entries_ and a new entry's from New. Kept 4 followed by kept 5 is skipped when
// inOrder_ is set, while kept 4 followed by kept 6 is compared.
bool TListItems::ReshapedInOrder(const std::vector<TShapedEntry>& entries) const {
    auto text = [this](const TShapedEntry& entry) -> const std::string& {
        return entry.Kept >= 0 ? entries_[static_cast<std::size_t>(entry.Kept)].Text : entry.New.Text;
    };
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const TShapedEntry& before = entries[i - 1];
        const TShapedEntry& after = entries[i];
        // Neighbours that stood side by side in a list in order are in order still.
        if (inOrder_ && before.Kept >= 0 && after.Kept == before.Kept + 1) {
            continue;
        }
        if (owner_.CompareStrings(text(before), text(after)) > 0) {
            return false;
        }
    }
    return true;
}

void TListItems::Reshape(std::vector<TShapedEntry> entries) {
    // Kept indices must be in range and strictly increasing; starting at -1 lets index 0 pass. A
    // bad index throws before anything is changed.
    int last = -1;
    for (const TShapedEntry& entry : entries) {
        if (entry.Kept >= 0) {
            Check(entry.Kept);
            if (entry.Kept <= last) {
                throw std::invalid_argument("Entries kept out of their order");
            }
            last = entry.Kept;
        }
    }
    // Out of order in a sorted list, they go where AddObjects would put them.
    if (owner_.Sorted() && !ReshapedInOrder(entries)) {
        // Kept texts and objects are moved out of entries_. New entries start with Selected and
        // Checked false, so this path drops the marks.
        std::vector<TNewEntry> added;
        added.reserve(entries.size());
        for (TShapedEntry& entry : entries) {
            if (entry.Kept >= 0) {
                Entry& kept = entries_[static_cast<std::size_t>(entry.Kept)];
                added.push_back({std::move(kept.Text), std::move(kept.Object)});
            } else {
                added.push_back(std::move(entry.New));
            }
        }
        // Clear discards the moved-from entries still in entries_ before the combined list is
        // added back.
        Clear();
        AddObjects(std::move(added));
        return;
    }
    std::vector<Entry> shaped;
    shaped.reserve(entries.size());
    // For every entry, where it stood before (-1: new); and the kept ones drawn otherwise now that their
    // marks and the caret are gone.
    std::vector<int> sources;
    sources.reserve(entries.size());
    std::vector<int> unmarked;
    for (TShapedEntry& entry : entries) {
        // made starts unselected and unchecked, which is why the kept entries that had marks are
        // recorded in unmarked.
        Entry made;
        if (entry.Kept >= 0) {
            Entry& kept = entries_[static_cast<std::size_t>(entry.Kept)];
            if (kept.Selected || kept.Checked || entry.Kept == owner_.ItemIndex()) {
                unmarked.push_back(static_cast<int>(shaped.size()));
            }
            made.Text = std::move(kept.Text);
            made.Object = std::move(kept.Object);
        } else {
            made.Text = std::move(entry.New.Text);
            made.Object = std::move(entry.New.Object);
        }
        sources.push_back(entry.Kept);
        shaped.push_back(std::move(made));
    }
    // The entries that went are freed after the list is consistent again, as Delete frees its one.
    auto gone = std::exchange(entries_, std::move(shaped));
    // For a sorted owner the ReshapedInOrder test has passed here, so the new order is known to
    // hold.
    inOrder_ = owner_.Sorted();
    // sources maps each new position to its old index. For example, from "a","b","c" with {Kept
    // 0},{New},{Kept 2}, sources is {0,-1,2}, and "b" is freed with gone.
    owner_.ItemsReshaped(std::move(sources), unmarked);
}

void TListItems::InsertObject(int index, std::string text, std::unique_ptr<TObject> object) {
    // The index is taken as given even in a sorted list, so order is no longer guaranteed.
    inOrder_ = false;
    Place(index, std::move(text), std::move(object));
}

void TListItems::Place(int index, std::string text, std::unique_ptr<TObject> object) {
    // index may equal Count, which appends. A bad index throws before entries_ changes.
    if (index < 0 || index > Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    Entry entry;
    entry.Text = std::move(text);
    entry.Object = std::move(object);
    entries_.insert(entries_.begin() + index, std::move(entry));
    owner_.ItemInserted(index);
}

void TListItems::Delete(int index) {
    Check(index);
    // The object is freed after the list is consistent again, in case its
    // destructor looks at the list.
    auto object = std::move(entries_[static_cast<std::size_t>(index)].Object);
    entries_.erase(entries_.begin() + index);
    owner_.ItemRemoved(index);
}

void TListItems::Clear() {
    // The old entries and their objects are destroyed when this function returns, after
    // ItemsCleared has run.
    auto entries = std::exchange(entries_, {});
    inOrder_ = true;
    owner_.ItemsCleared();
}

const std::string& TListItems::Strings(int index) const {
    Check(index);
    return entries_[static_cast<std::size_t>(index)].Text;
}

void TListItems::SetString(int index, std::string text) {
    owner_.Invalidate();
    Check(index);
    // The new text is not compared with its neighbours.
    inOrder_ = false;
    entries_[static_cast<std::size_t>(index)].Text = std::move(text);
}

TObject* TListItems::Objects(int index) const {
    Check(index);
    return entries_[static_cast<std::size_t>(index)].Object.get();
}

void TListItems::SetObject(int index, std::unique_ptr<TObject> object) {
    owner_.Invalidate();
    Check(index);
    // The old object ends up in the parameter and is freed on return.
    std::swap(entries_[static_cast<std::size_t>(index)].Object, object);
}

// Linear scan returning the first match. Lengths are compared first, then each byte after tolower.
int TListItems::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& item = entries_[static_cast<std::size_t>(i)].Text;
        if (item.size() == text.size() &&
            std::equal(item.begin(), item.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return i;
        }
    }
    return -1;
}

// Matches by pointer identity, so nullptr finds the first entry without an object.
int TListItems::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i) {
        if (entries_[static_cast<std::size_t>(i)].Object.get() == object) {
            return i;
        }
    }
    return -1;
}

} // namespace zvr
