/*
 * Holds a vector of texts with bounds checks and optional callbacks that run after inserts and
 * removals. IndexOf compares ignoring ASCII case.
 */
#include "ui/Strings.h"

#include <cctype>
#include <stdexcept>
#include <utility>

namespace zvr {

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

void TStrings::Check(int index) const {
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
}

// Goes through Insert so OnInsert fires; the index returned is the new last one.
int TStrings::Add(std::string text) {
    Insert(Count(), std::move(text));
    return Count() - 1;
}

void TStrings::Insert(int index, std::string text) {
    if (index < 0 || index > Count()) {
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    }
    items_.insert(items_.begin() + index, std::move(text));
    // The callback runs after the vector has changed, so handlers see the new contents.
    if (OnInsert) {
        OnInsert(index);
    }
}

void TStrings::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
    if (OnRemove) {
        OnRemove(index);
    }
}

void TStrings::Clear() {
    items_.clear();
    if (OnRemove) {
        // -1 reports that the whole list was removed; it fires even when the list was already
        // empty.
        OnRemove(-1);
    }
}

const std::string& TStrings::Strings(int index) const {
    Check(index);
    return items_[static_cast<std::size_t>(index)];
}

// Replacing a text fires no callback.
void TStrings::SetString(int index, std::string text) {
    Check(index);
    items_[static_cast<std::size_t>(index)] = std::move(text);
}

int TStrings::IndexOf(const std::string& text) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameText(items_[static_cast<std::size_t>(i)], text)) {
            return i;
        }
    }
    return -1;
}

} // namespace zvr
