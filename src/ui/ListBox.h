#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/Canvas.h"
#include "ui/Control.h"
#include "ui/ListItems.h"

namespace zvr {

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };

using TOwnerDrawState = unsigned;
enum TOwnerDrawFlag : TOwnerDrawState {
    odSelected = 1,
    odGrayed = 2,
    odDisabled = 4,
    odChecked = 8,
    odFocused = 16
};

using TDrawItemEvent = std::function<void(TControl* control, int index, TRect rect, TOwnerDrawState state)>;

// A list of texts, each with an object the list owns.
//
// Selection follows Windows: in a single-select list ItemIndex is the
// selected entry (-1: none). In a multi-select list every entry has its own
// Selected flag and ItemIndex is only the current (caret) entry, -1 until
// one is set. ItemIndex is -1 in an empty list and becomes -1 when its entry
// is removed; it follows its entry when others are inserted, removed or the
// list is sorted again, and so do the selection flags.
//
// An owner-drawn list is painted entry by entry into Canvas when the window
// is published: the list prepares the canvas (its font; for a selected entry
// the highlight colours) and calls OnDrawItem with the entry's rectangle in
// client coordinates. Painting is skipped while nothing that shows changed:
// every change of the entries, the selection, ItemIndex or TopIndex raises
// Revision(), and so do Repaint() and Invalidate(), which code that changes
// what an entry's object draws must call, as on Windows.
class TCustomListBox : public TControl {
  public:
    TCustomListBox(const TCustomListBox&) = delete;
    TCustomListBox& operator=(const TCustomListBox&) = delete;

    TListItems Items{*this};
    TListBoxStyle Style = lbStandard;
    int ItemHeight = 13;
    // With MultiSelect: Shift and Ctrl clicks extend the selection (true) or
    // every click toggles its entry (false).
    bool ExtendedSelect = true;
    TCanvas Canvas;
    TDrawItemEvent OnDrawItem;
    // Orders sorted lists; <0, 0, >0. By default the case-insensitive,
    // locale-aware comparison Windows sorts list boxes with.
    std::function<int(const std::string&, const std::string&)> CompareStrings;

    bool MultiSelect() const { return multiSelect_; }
    // Switching clears the selection flags and keeps ItemIndex.
    void SetMultiSelect(bool value);
    bool Sorted() const { return sorted_; }
    // Turning sorting on sorts the entries.
    void SetSorted(bool value);
    void Sort();

    int ItemIndex() const { return itemIndex_; }
    // Out of range: -1. Single-select: selects the entry; multi-select:
    // moves the caret only.
    void SetItemIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool value);
    int SelCount() const;
    void ClearSelection();
    void SelectAll();
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);

    // The entry at a client position; outside every entry -1 (existing) or
    // Count (not existing), as Delphi's ItemAtPos.
    int ItemAtPos(TPoint pos, bool existing) const;
    TRect ItemRect(int index) const;

    void Repaint() { Changed(); }
    void Invalidate() { Changed(); }
    // Grows with every change of what the list shows.
    unsigned long long Revision() const { return revision_; }
    // The entries whose selection changed after the given revision, when nothing else changed since;
    // otherwise (or for a revision older than the list keeps track of) nothing, which means every entry.
    // A selection click in a long list then costs the painting of the few entries it touched.
    std::optional<std::vector<int>> EntriesChangedSince(unsigned long long revision) const;
    // The same, when the entries may also have been reshaped since (Items.Reshape: some kept, others gone
    // or new). Nothing when a change since may have touched every entry.
    struct TEntryChanges {
        // For every entry, the index it had at that revision or -1 for a new one; none when the entries
        // are where they were.
        std::optional<std::vector<int>> Sources;
        // The entries, by their index now, whose selection, caret or tick changed since.
        std::vector<int> Changed;
    };
    std::optional<TEntryChanges> ChangesSince(unsigned long long revision) const;

    // A left click of the user on an entry, with the keys held: the
    // selection changes as Windows' list box changes it (no event fires).
    void SelectByClick(int index, TShiftState shift);

    // Paints every entry of an owner-drawn list and returns what was drawn
    // for each, in entry-local coordinates. An exception from OnDrawItem
    // ends that entry's drawing and goes to the loop's exception handler.
    std::vector<std::vector<TCanvasOp>> PaintItems();
    // The same for the given entries only, in that order.
    std::vector<std::vector<TCanvasOp>> PaintItems(const std::vector<int>& indices);

  protected:
    TCustomListBox(TForm& owner, std::string name, TWinControl* parent);
    // A change of one entry's selection or tick only (-1: of none, the revision still grows).
    void EntryChanged(int index);

  private:
    friend class TListItems;
    void ItemInserted(int index);
    // Entries added after every other one: nothing that stands moves.
    void ItemsAppended();
    void ItemRemoved(int index);
    void ItemsCleared();
    // As cleared and filled again, but with what stayed told: sources as TEntryChanges', unmarked the
    // kept entries whose marks or caret went.
    void ItemsReshaped(std::vector<int> sources, const std::vector<int>& unmarked);
    void ClampTopIndex();
    static void Shift(int& position, int index, int delta);
    // A change that may touch every entry.
    void Changed();
    void SetEntrySelected(TListItems::Entry& entry, int index, bool value);

    bool multiSelect_ = false;
    bool sorted_ = false;
    int itemIndex_ = -1;
    int anchor_ = -1;
    int topIndex_ = 0;
    unsigned long long revision_ = 0;
    // The revision of the last change that may have touched every entry, and the changes since then, each
    // with the revision it got: an entry changed alone, or the entries reshaped.
    unsigned long long wholeRevision_ = 0;
    struct Step {
        unsigned long long Revision = 0;
        int Entry = -1; // -1: a reshape
        std::vector<int> Sources;
    };
    std::vector<Step> steps_;
    // The selected entries of a multi-select list, -1 until counted.
    mutable int selCount_ = -1;
};

class TListBox : public TCustomListBox {
  public:
    TListBox(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TListBox"; }
};

// A list box with a tick box in front of every entry.
class TCheckListBox : public TCustomListBox {
  public:
    TCheckListBox(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TCheckListBox"; }

    TNotifyEvent OnClickCheck;

    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    // What a click on an entry's tick box does: the tick, then OnClickCheck.
    void UserCheck(int index, bool value);
};

} // namespace zvr
