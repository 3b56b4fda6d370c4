#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace zvr {

class TEdit : public TControl {
  public:
    TEdit(TForm& owner, std::string name, TWinControl* parent);
    const char* ClassName() const override { return "TEdit"; }

    std::string Text;
    // Shown in place of every character; '\0' shows the text.
    char PasswordChar = '\0';
    bool ReadOnly = false;
    // 0: no limit.
    int MaxLength = 0;
    TNotifyEvent OnChange;

    // The lines a one-line field has shown, oldest first, when it keeps them (a status line): the window
    // offers them for reading back. IsErrorLine, when set, marks the failures among them.
    const std::vector<std::string>* HistoryLines = nullptr;
    std::function<bool(std::size_t index)> IsErrorLine;

    // What typing does: refused while read-only (false), cut to MaxLength,
    // and OnChange when the text changed.
    bool UserSetText(const std::string& text);
};

} // namespace zvr
