#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zvr {

// A plain list of texts (a combo box's items). The owning control learns of
// removals so that its selection stays on the right entry.
class TStrings {
  public:
    int Add(std::string text);
    void Insert(int index, std::string text);
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    void SetString(int index, std::string text);
    // Without regard to ASCII case, as Delphi's IndexOf; -1 when missing.
    int IndexOf(const std::string& text) const;
    const std::vector<std::string>& All() const { return items_; }

    // index >= 0: that entry was inserted (OnInsert) or removed (OnRemove);
    // OnRemove with -1: all were removed.
    std::function<void(int index)> OnInsert;
    std::function<void(int index)> OnRemove;

  private:
    void Check(int index) const;
    std::vector<std::string> items_;
};

} // namespace zvr
