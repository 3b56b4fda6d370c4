/*
 * Keeps a list box's selection, caret, anchor and scroll position in step with its entries, and
 * numbers each change with a growing revision so a publication can repaint only what changed.
 * Changed marks a change that may touch every entry and drops the step log, EntryChanged logs one
 * entry, and ItemsReshaped logs a remapping of indices. ChangesSince replays the log after a given
 * revision, carrying earlier entry indices through each reshape and composing the reshapes' source
 * maps. The private Item* hooks, open to the friend TListItems, make ItemIndex and the anchor
 * follow inserted, removed, cleared or reshaped entries, and PaintItems turns owner-drawn entries
 * into per-entry canvas operations.
 */
#include "ui/ListBox.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "platform/Text.h"
#include "ui/Desktop.h"
#include "ui/Form.h"

namespace zvr {

// A list box starts with the window background colour and the platform's locale-aware comparison,
// which Sort uses.
TCustomListBox::TCustomListBox(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent), CompareStrings(platform::CompareTextLocale) {
    Color = clWindow;
}

namespace {

// Beyond this many single-entry changes between two paintings, painting everything is as cheap.
constexpr std::size_t kEntryChangesKept = 1024;
// A reshape is kept with an index per entry; a few are all a publication ever looks back over.
constexpr std::size_t kReshapesKept = 4;

} // namespace

// Everything logged before is now covered by wholeRevision_. ChangesSince then gives nothing for
// older revisions and an empty list for this one, and SelCount counts again on its next call.
void TCustomListBox::Changed() {
    ++revision_;
    wholeRevision_ = revision_;
    steps_.clear();
    selCount_ = -1;
}

// The revision grows even for -1, so a call that names no entry still moves Revision without
// logging a step.
void TCustomListBox::EntryChanged(int index) {
    ++revision_;
    if (index < 0) {
        return;
    }
    // At kEntryChangesKept steps the log is dropped and this revision becomes the whole-list mark,
    // so earlier revisions get nothing, meaning every entry is painted.
    if (steps_.size() >= kEntryChangesKept) {
        wholeRevision_ = revision_;
        steps_.clear();
        return;
    }
    // Steps are appended in increasing revision order, which keeps steps_ sorted for the
    // upper_bound in ChangesSince.
    steps_.push_back({revision_, index, {}});
}

void TCustomListBox::ItemsReshaped(std::vector<int> sources, const std::vector<int>& unmarked) {
    // A reshape moves indices arbitrarily, so caret, anchor and scroll position are reset rather
    // than mapped.
    itemIndex_ = anchor_ = -1;
    topIndex_ = 0;
    // Past a few reshapes the oldest is let go, and with it what can be told about the revisions before it.
    const auto reshape = [](const Step& step) { return step.Entry < 0; };
    // With four reshapes already logged, the oldest one's revision becomes the whole-list mark,
    // and it and every step before it are erased. Asking since exactly that revision still works,
    // because the reshape itself lies at, not after, it.
    if (static_cast<std::size_t>(std::count_if(steps_.begin(), steps_.end(), reshape)) >= kReshapesKept) {
        const auto oldest = std::find_if(steps_.begin(), steps_.end(), reshape);
        wholeRevision_ = oldest->Revision;
        steps_.erase(steps_.begin(), oldest + 1);
    }
    ++revision_;
    selCount_ = -1;
    steps_.push_back({revision_, -1, std::move(sources)});
    // Kept entries that lost their marks are logged after the reshape step, so their indices count
    // as indices after the reshape.
    for (int index : unmarked) {
        EntryChanged(index);
    }
}

// Logs only a real change. The cached count is adjusted when it is known and otherwise stays -1,
// to be counted again.
void TCustomListBox::SetEntrySelected(TListItems::Entry& entry, int index, bool value) {
    if (entry.Selected != value) {
        entry.Selected = value;
        if (selCount_ >= 0) {
            selCount_ += value ? 1 : -1;
        }
        EntryChanged(index);
    }
}

// Any reshape since the revision yields nothing here, because indices from then may no longer name
// the same entries.
std::optional<std::vector<int>> TCustomListBox::EntriesChangedSince(unsigned long long revision) const {
    std::optional<TEntryChanges> changes = ChangesSince(revision);
    if (!changes || changes->Sources) {
        return std::nullopt;
    }
    return std::move(changes->Changed);
}

std::optional<TCustomListBox::TEntryChanges> TCustomListBox::ChangesSince(unsigned long long revision) const {
    // A revision before the whole-list mark lies beyond the log, and one after the current
    // revision cannot be answered either.
    if (revision < wholeRevision_ || revision > revision_) {
        return std::nullopt;
    }
    // This is the first step with a revision above the one asked for; steps at or before it were
    // already seen by the caller.
    auto first = std::upper_bound(steps_.begin(), steps_.end(), revision,
                                  [](unsigned long long r, const Step& step) { return r < step.Revision; });
    TEntryChanges changes;
    // Steps are replayed in order: an entry step adds its index, and a reshape maps the indices
    // gathered so far to where those entries now stand.
    for (auto it = first; it != steps_.end(); ++it) {
        if (it->Entry >= 0) {
            changes.Changed.push_back(it->Entry);
            continue;
        }
        const std::vector<int>& sources = it->Sources;
        // The entries changed before, where they stand after this reshape, if they stayed.
        int span = 0;
        for (int index : changes.Changed) {
            span = std::max(span, index + 1);
        }
        for (int source : sources) {
            span = std::max(span, source + 1);
        }
        std::vector<int> after(static_cast<std::size_t>(span), -1);
        // after inverts sources, mapping old index to new index. For example, sources {2,-1,0}
        // gives after {2,-1,0}: old 0 is now 2, old 1 went, and old 2 is now 0.
        for (std::size_t now = 0; now < sources.size(); ++now) {
            if (sources[now] >= 0) {
                after[static_cast<std::size_t>(sources[now])] = static_cast<int>(now);
            }
        }
        std::vector<int> moved;
        // Changed entries that were removed by the reshape are dropped from the answer.
        for (int index : changes.Changed) {
            if (after[static_cast<std::size_t>(index)] >= 0) {
                moved.push_back(after[static_cast<std::size_t>(index)]);
            }
        }
        changes.Changed = std::move(moved);
        if (!changes.Sources) {
            changes.Sources = sources;
        } else {
            // A later reshape is composed with the earlier map, so each entry gets the index it
            // had at the asked revision. For example, earlier {1,0} and this {1,-1} give {0,-1}.
            std::vector<int> composed(sources.size(), -1);
            for (std::size_t now = 0; now < sources.size(); ++now) {
                if (sources[now] >= 0) {
                    composed[now] = (*changes.Sources)[static_cast<std::size_t>(sources[now])];
                }
            }
            changes.Sources = std::move(composed);
        }
    }
    // One entry may be logged several times, for the caret and for its selection, so the list is
    // sorted and deduplicated.
    std::sort(changes.Changed.begin(), changes.Changed.end());
    changes.Changed.erase(std::unique(changes.Changed.begin(), changes.Changed.end()), changes.Changed.end());
    return changes;
}

void TCustomListBox::SetMultiSelect(bool value) {
    // Changed runs even when the value does not switch, so every call forces a full repaint.
    Changed();
    if (value == multiSelect_) {
        return;
    }
    multiSelect_ = value;
    for (auto& entry : Items.entries_) {
        entry.Selected = false;
    }
    anchor_ = -1;
}

void TCustomListBox::SetSorted(bool value) {
    // Turning sorting off keeps the current order.
    Changed();
    sorted_ = value;
    if (sorted_) {
        Sort();
    }
}

// Sorts a permutation of indices rather than the entries so ItemIndex and the anchor can follow
// their entries, and stable_sort keeps equal texts in their previous order. For example, texts
// {b,a,c} with ItemIndex 0 give order {1,0,2} and ItemIndex 1.
void TCustomListBox::Sort() {
    Changed();
    auto& entries = Items.entries_;
    std::vector<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareStrings(entries[static_cast<std::size_t>(a)].Text,
                              entries[static_cast<std::size_t>(b)].Text) < 0;
    });
    std::vector<TListItems::Entry> sorted;
    sorted.reserve(entries.size());
    int newItemIndex = -1, newAnchor = -1;
    for (int position = 0; position < static_cast<int>(order.size()); ++position) {
        int old = order[static_cast<std::size_t>(position)];
        newItemIndex = old == itemIndex_ ? position : newItemIndex;
        newAnchor = old == anchor_ ? position : newAnchor;
        sorted.push_back(std::move(entries[static_cast<std::size_t>(old)]));
    }
    entries = std::move(sorted);
    Items.inOrder_ = true;
    itemIndex_ = newItemIndex;
    anchor_ = newAnchor;
}

void TCustomListBox::SetItemIndex(int index) {
    const int old = itemIndex_;
    // With 5 entries, both 7 and -3 give -1.
    itemIndex_ = index >= 0 && index < Items.Count() ? index : -1;
    if (!multiSelect_) {
        anchor_ = itemIndex_;
    }
    // In a multi-select list only the caret moves, which Windows draws on its entry.
    EntryChanged(old);
    // Both the old and the new entry are logged so a partial repaint also redraws the entry that
    // lost the caret.
    EntryChanged(itemIndex_);
}

bool TCustomListBox::Selected(int index) const {
    Items.Check(index);
    // In a single-select list the answer comes from ItemIndex, and the entries' Selected flags are
    // not read.
    return multiSelect_ ? Items.entries_[static_cast<std::size_t>(index)].Selected : index == itemIndex_;
}

void TCustomListBox::SetSelected(int index, bool value) {
    Items.Check(index);
    // Logged with -1 so the revision moves even when the call changes nothing.
    EntryChanged(-1);
    if (multiSelect_) {
        SetEntrySelected(Items.entries_[static_cast<std::size_t>(index)], index, value);
    } else if (value) {
        EntryChanged(itemIndex_);
        itemIndex_ = index;
        EntryChanged(index);
    } else if (index == itemIndex_) {
        itemIndex_ = -1;
        EntryChanged(index);
    }
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) {
        return itemIndex_ >= 0 ? 1 : 0;
    }
    // Asked at every publication: counted again only after a change that may have touched every entry.
    if (selCount_ < 0) {
        selCount_ = static_cast<int>(std::count_if(Items.entries_.begin(), Items.entries_.end(),
                                                   [](const TListItems::Entry& e) { return e.Selected; }));
    }
    return selCount_;
}

void TCustomListBox::ClearSelection() {
    EntryChanged(-1);
    // In a multi-select list ItemIndex stays as the caret; only flags that were set are cleared
    // and logged.
    if (multiSelect_) {
        for (std::size_t i = 0; i < Items.entries_.size(); ++i) {
            SetEntrySelected(Items.entries_[i], static_cast<int>(i), false);
        }
    } else {
        EntryChanged(itemIndex_);
        itemIndex_ = -1;
    }
}

void TCustomListBox::SelectAll() {
    EntryChanged(-1);
    if (multiSelect_) {
        for (std::size_t i = 0; i < Items.entries_.size(); ++i) {
            SetEntrySelected(Items.entries_[i], static_cast<int>(i), true);
        }
    }
}

void TCustomListBox::SetTopIndex(int index) {
    // Scrolling moves every entry's rectangle, so it counts as a change that may touch every
    // entry.
    Changed();
    topIndex_ = index;
    ClampTopIndex();
}

void TCustomListBox::ClampTopIndex() {
    // With 10 entries, 15 becomes 9 and -2 becomes 0; an empty list clamps to 0.
    topIndex_ = std::clamp(topIndex_, 0, std::max(0, Items.Count() - 1));
}

int TCustomListBox::ItemAtPos(TPoint pos, bool existing) const {
    // The row is pos.Y / ItemHeight counted from TopIndex, so TopIndex 4, ItemHeight 13 and Y 30
    // give entry 6. An ItemHeight of 0 or less counts as outside every entry.
    if (ClientRect().Contains(pos) && ItemHeight > 0) {
        int index = topIndex_ + pos.Y / ItemHeight;
        if (index < Items.Count()) {
            return index;
        }
    }
    return existing ? -1 : Items.Count();
}

TRect TCustomListBox::ItemRect(int index) const {
    // In client coordinates an entry above TopIndex gets a negative top, for example index 2 with
    // TopIndex 5 and ItemHeight 13 gives -39.
    int top = (index - topIndex_) * ItemHeight;
    return {0, top, Width, top + ItemHeight};
}

void TCustomListBox::SelectByClick(int index, TShiftState shift) {
    Items.Check(index);
    EntryChanged(-1);
    if (!multiSelect_) {
        EntryChanged(itemIndex_);
        itemIndex_ = anchor_ = index;
        EntryChanged(index);
        return;
    }
    auto& entries = Items.entries_;
    auto& clicked = entries[static_cast<std::size_t>(index)];
    if (!ExtendedSelect) {
        SetEntrySelected(clicked, index, !clicked.Selected);
    } else if (shift & ssShift) {
        int from = anchor_ >= 0 ? anchor_ : index;
        if (!(shift & ssCtrl)) {
            ClearSelection();
        }
        for (int i = std::min(from, index); i <= std::max(from, index); ++i) {
            SetEntrySelected(entries[static_cast<std::size_t>(i)], i, true);
        }
        anchor_ = from;
    } else if (shift & ssCtrl) {
        SetEntrySelected(clicked, index, !clicked.Selected);
        anchor_ = index;
    } else {
        ClearSelection();
        SetEntrySelected(clicked, index, true);
        anchor_ = index;
    }
    // The caret moves too.
    EntryChanged(itemIndex_);
    itemIndex_ = index;
    EntryChanged(index);
}

// Moves a stored position for an insertion at or before it or a removal before it, and removing
// its own entry gives -1. For example, position 3 becomes 4 after an insert at 3, 2 after removing
// 1, and -1 after removing 3.
void TCustomListBox::Shift(int& position, int index, int delta) {
    if (position < 0) {
        return;
    }
    if (delta > 0 && position >= index) {
        position += delta;
    } else if (delta < 0) {
        if (position == index) {
            position = -1;
        } else if (position > index) {
            position += delta;
        }
    }
}

void TCustomListBox::ItemInserted(int index) {
    Changed();
    Shift(itemIndex_, index, 1);
    Shift(anchor_, index, 1);
}

void TCustomListBox::ItemsAppended() {
    // Nothing moves, yet Changed still forces a full repaint.
    Changed();
}

void TCustomListBox::ItemRemoved(int index) {
    Changed();
    Shift(itemIndex_, index, -1);
    Shift(anchor_, index, -1);
    // A removal may leave TopIndex past the last entry.
    ClampTopIndex();
}

void TCustomListBox::ItemsCleared() {
    Changed();
    itemIndex_ = anchor_ = -1;
    topIndex_ = 0;
}

std::vector<std::vector<TCanvasOp>> TCustomListBox::PaintItems() {
    std::vector<int> all(Items.entries_.size());
    std::iota(all.begin(), all.end(), 0);
    return PaintItems(all);
}

// For each entry the canvas gets the list's font, a brush in the highlight colour when selected or
// the list's colour otherwise, and a default pen. The entry is then drawn by OnDrawItem, or else
// by filling its rectangle and writing its text 2 pixels in.
std::vector<std::vector<TCanvasOp>> TCustomListBox::PaintItems(const std::vector<int>& indices) {
    std::vector<std::vector<TCanvasOp>> painted;
    painted.reserve(indices.size());
    bool reported = false;
    for (int index : indices) {
        Items.Check(index);
        bool selected = Selected(index);
        TRect rect = ItemRect(index);
        // Operations left on the canvas are taken and thrown away, so each entry's list holds only
        // its own drawing.
        Canvas.TakeOps();
        Canvas.Font = Font;
        Canvas.Brush = TBrush{selected ? clHighlight : Color, bsSolid};
        Canvas.Pen = TPen{};
        if (selected) {
            Canvas.Font.Color = clHighlightText;
        }
        TOwnerDrawState state = selected ? TOwnerDrawState{odSelected} : 0u;
        if (!Enabled) {
            state |= odDisabled;
        }
        try {
            if (OnDrawItem) {
                Fire(OnDrawItem, this, index, rect, state);
            } else {
                Canvas.FillRect(rect);
                Canvas.TextOut(rect.Left + 2, rect.Top, Items[index]);
            }
        } catch (...) {
            // One report per painting: the page repaints often.
            if (!reported) {
                reported = true;
                Owner().GetDesktop().Loop().HandleException(std::current_exception());
            }
        }
        // Operations drawn before an exception are still taken and kept for that entry.
        std::vector<TCanvasOp> ops = Canvas.TakeOps();
        // Shifted to entry-local coordinates: with an entry top of 26, an operation at y 28 ends
        // up at y 2.
        for (auto& op : ops) {
            op.Rect = {op.Rect.Left - rect.Left, op.Rect.Top - rect.Top, op.Rect.Right - rect.Left,
                       op.Rect.Bottom - rect.Top};
            op.At = {op.At.X - rect.Left, op.At.Y - rect.Top};
            op.To = {op.To.X - rect.Left, op.To.Y - rect.Top};
        }
        painted.push_back(std::move(ops));
    }
    return painted;
}

TListBox::TListBox(TForm& owner, std::string name, TWinControl* parent)
    : TCustomListBox(owner, std::move(name), parent) {}

TCheckListBox::TCheckListBox(TForm& owner, std::string name, TWinControl* parent)
    : TCustomListBox(owner, std::move(name), parent) {}

bool TCheckListBox::Checked(int index) const {
    Items.Check(index);
    return Items.entries_[static_cast<std::size_t>(index)].Checked;
}

void TCheckListBox::SetChecked(int index, bool value) {
    Items.Check(index);
    // Logged as a change of this entry only, and logged even when the tick already had that value.
    EntryChanged(index);
    Items.entries_[static_cast<std::size_t>(index)].Checked = value;
}

void TCheckListBox::UserCheck(int index, bool value) {
    // OnClickCheck fires even when the tick did not change.
    SetChecked(index, value);
    Fire(OnClickCheck, this);
}

} // namespace zvr
