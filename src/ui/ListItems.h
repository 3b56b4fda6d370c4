#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Component.h"

namespace zvr {

class TCustomListBox;

// The entries of a list box: a text and an object each. The list owns the
// objects: removing an entry, clearing the list or replacing an object frees
// it. In a sorted list Add and AddObject put the entry in its place (after
// entries that compare equal); Insert and SetString put it exactly where
// asked, as Windows does, until the list is sorted again.
class TListItems {
  public:
    explicit TListItems(TCustomListBox& owner) : owner_(owner) {}
    TListItems(const TListItems&) = delete;
    TListItems& operator=(const TListItems&) = delete;

    // Return the index the entry got.
    int Add(std::string text);
    int AddObject(std::string text, std::unique_ptr<TObject> object);
    // Many entries at once, ending where AddObject one after another would put them. A list filled in
    // its own order (every entry after the ones before it) takes them in one step and one change rather
    // than an insertion and a change each.
    struct TNewEntry {
        std::string Text;
        std::unique_ptr<TObject> Object;
    };
    void AddObjects(std::vector<TNewEntry> entries);
    // The entries made anew in one step, as Clear and then AddObjects would leave them, keeping entries the
    // list holds: each is either one of those (Kept: its index; its text and object stay) or a new one, and
    // the rest go. The kept ones keep the order they stand in. Unlike a Clear, the list then knows which
    // entries stayed, so that a long list filtered again has only the entries that came drawn.
    struct TShapedEntry {
        int Kept = -1;
        TNewEntry New; // when Kept is -1
    };
    void Reshape(std::vector<TShapedEntry> entries);
    void Insert(int index, std::string text);
    void InsertObject(int index, std::string text, std::unique_ptr<TObject> object);
    void Delete(int index);
    void Clear();

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    void SetString(int index, std::string text);
    TObject* Objects(int index) const;
    template <class T> T* ObjectAs(int index) const { return dynamic_cast<T*>(Objects(index)); }
    void SetObject(int index, std::unique_ptr<TObject> object);

    // Without regard to ASCII case; -1 when missing.
    int IndexOf(const std::string& text) const;
    int IndexOfObject(const TObject* object) const;

  private:
    friend class TCustomListBox;
    friend class TCheckListBox;
    struct Entry {
        std::string Text;
        std::unique_ptr<TObject> Object;
        bool Selected = false; // multi-select lists only
        bool Checked = false;  // check lists only
    };
    void Check(int index) const;
    int SortedPosition(const std::string& text) const;
    // Whether the entries, appended as they are, leave a sorted list in order.
    bool FollowInOrder(const std::vector<TNewEntry>& entries) const;
    bool ReshapedInOrder(const std::vector<TShapedEntry>& entries) const;
    void Place(int index, std::string text, std::unique_ptr<TObject> object);

    TCustomListBox& owner_;
    std::vector<Entry> entries_;
    // Whether the entries are known to stand in CompareStrings' order: a sorted list's are, until Insert
    // or SetString puts one elsewhere. A reshaped list's neighbours that were neighbours before are then
    // not compared again. (CompareStrings is set before the entries are added.)
    bool inOrder_ = true;
};

} // namespace zvr
