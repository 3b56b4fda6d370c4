/*
 * Turns a key combination into one canonical spelling. The text is split at each "+", modifiers
 * are collected as flags, and the remaining part becomes the key in a fixed spelling. The result
 * is rebuilt in Ctrl, Shift, Alt order.
 */
#include "ui/ShortCut.h"

#include <cctype>
#include <vector>

namespace zvr {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Only spaces and tabs are trimmed; an all-blank text gives "".
std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "f11" -> "F11", "a" -> "A", "enter" -> "Enter", "esc"/"escape" -> "Esc".
std::string KeyName(const std::string& key) {
    std::string lower = Lower(key);
    if (lower == "escape") {
        return "Esc";
    }
    if (lower == "return") {
        return "Enter";
    }
    if (lower == "del") {
        return "Delete";
    }
    bool functionKey =
        lower.size() >= 2 && lower[0] == 'f' && std::isdigit(static_cast<unsigned char>(lower[1]));
    if (lower.size() == 1 || functionKey) {
        std::string upper = key;
        for (char& c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return upper;
    }
    // Other names get a capital first letter and the rest in lower case: "PAGEUP" becomes
    // "Pageup".
    lower[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(lower[0])));
    return lower;
}

} // namespace

std::string NormalizeShortCut(const std::string& text) {
    bool ctrl = false, shift = false, alt = false;
    std::string key;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t plus = text.find('+', start);
        // A "+" right at the end is the plus key itself ("Ctrl++").
        if (plus == text.size() - 1 && plus == start) {
            key.assign(1, '+'); // not = "+": GCC 12 warns falsely (-Wrestrict) on that assignment
            break;
        }
        std::string part =
            Trim(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        std::string lower = Lower(part);
        if (lower == "ctrl" || lower == "control") {
            ctrl = true;
        } else if (lower == "shift") {
            shift = true;
        } else if (lower == "alt") {
            alt = true;
        } else if (!part.empty()) {
            // A later key part replaces an earlier one, so "a+b" gives "B".
            key = KeyName(part);
        }
        if (plus == std::string::npos) {
            break;
        }
        start = plus + 1;
    }
    // A modifier-only or empty text has no key and gives "".
    if (key.empty()) {
        return "";
    }
    return std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + (alt ? "Alt+" : "") + key;
}

} // namespace zvr
