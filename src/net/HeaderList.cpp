/*
 * Holds the lines of a request header in send order. Name lookups compare the text before the
 * first colon, ignoring ASCII case. SetHeaderValue replaces, appends or deletes through that
 * lookup, and Text joins all the lines with CR LF.
 */
#include "net/HeaderList.h"

namespace zvr {

namespace {

// Only A–Z are folded. All other bytes, including non-ASCII ones, must match exactly.
bool SameTextAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

void THeaderList::Delete(std::size_t index) {
    // An out-of-range index is ignored rather than raising an error.
    if (index < lines_.size()) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

int THeaderList::IndexOfName(const std::string& name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto colon = lines_[i].find(':');
        // For example, the line "host: x" matches the name "Host". A line with no colon never
        // matches.
        if (colon != std::string::npos && SameTextAscii(lines_[i].substr(0, colon), name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void THeaderList::SetHeaderValue(const std::string& name, const std::string& value) {
    int index = IndexOfName(name);
    // Only the first matching line is deleted or replaced. Any later duplicates stay.
    if (value.empty()) {
        if (index >= 0) {
            Delete(static_cast<std::size_t>(index));
        }
        return;
    }
    std::string line = name + ": " + value;
    if (index >= 0) {
        lines_[static_cast<std::size_t>(index)] = line;
    } else {
        lines_.push_back(line);
    }
}

std::string THeaderList::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace zvr
