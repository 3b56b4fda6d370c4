#pragma once

#include <string>

namespace zvr {

// A key combination in one spelling: "Ctrl+", "Shift+", "Alt+" in this order,
// then the key ("F11", "A", "Enter", ...). Modifiers may come in any order
// and any case ("shift+ctrl+f11" is "Ctrl+Shift+F11"); empty for an empty or
// modifier-only text.
std::string NormalizeShortCut(const std::string& text);

} // namespace zvr
