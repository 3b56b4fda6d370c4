/*
 * Builds and reads archived record page names and puts a folder listing in browsing order.
 * ArchivedPageStamp reads back the stamp that ArchivedRecordPageName writes, and SortRecordPages
 * keys each name by its group and stamp. Name comparisons ignore case.
 */
#include "records/RecordPageNames.h"

#include "platform/Text.h"

#include <algorithm>
#include <charconv>

namespace zvr {

namespace {

constexpr std::size_t kExtensionLength = 4; // ".htm"

bool SameName(const std::string& a, const std::string& b) {
    return platform::UpperCaseAnsi(a) == platform::UpperCaseAnsi(b);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// 0: a name of another form, 1: an archived page, 2: the record page.
int PageGroup(const std::string& name, const std::string& pageName, const std::optional<double>& stamp) {
    if (SameName(name, pageName)) {
        return 2;
    }
    return stamp ? 1 : 0;
}

} // namespace

std::string RecordPageStem(const std::string& pageName) {
    // A page name shorter than four characters gives an empty stem instead of a failing substr.
    return pageName.size() >= kExtensionLength ? pageName.substr(0, pageName.size() - kExtensionLength)
                                               : std::string();
}

std::string ArchivedRecordPageName(const std::string& pageName, double now,
                                   const platform::LocaleInfo& locale) {
    // With stem "zvrrecords" and now 45366.6, the name is "zvrrecords-45366.6.htm", or it has a
    // comma where the locale uses one.
    return RecordPageStem(pageName) + "-" + platform::FloatToStrGeneral(now, locale) + ".htm";
}

std::optional<double> ArchivedPageStamp(const std::string& fileName, const std::string& pageName) {
    const std::string prefix = RecordPageStem(pageName) + "-";
    const std::string suffix = ".htm";
    // The name must be longer than prefix and suffix together, so "zvrrecords-.htm" is rejected
    // and the stamp keeps at least one character.
    if (fileName.size() <= prefix.size() + suffix.size() ||
        !SameName(fileName.substr(0, prefix.size()), prefix) ||
        !SameName(fileName.substr(fileName.size() - suffix.size()), suffix)) {
        return std::nullopt;
    }
    std::string stamp = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    // Digits, at most one separator, and at least one digit before it.
    std::size_t separators = 0;
    for (char& c : stamp) {
        if (c == '.' || c == ',') {
            ++separators;
            // A comma becomes a point because from_chars reads only the point as the decimal
            // separator.
            c = '.';
        } else if (!IsDigit(c)) {
            return std::nullopt;
        }
    }
    if (separators > 1 || !IsDigit(stamp.front())) {
        return std::nullopt;
    }
    double value = 0;
    std::from_chars(stamp.data(), stamp.data() + stamp.size(), value);
    return value;
}

void SortRecordPages(std::vector<std::string>& names, const std::string& pageName) {
    struct Keyed {
        int group;
        double stamp;
        std::string name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    // Names are moved into the keyed entries, so the vector is cleared and refilled below.
    for (std::string& name : names) {
        const std::optional<double> stamp = ArchivedPageStamp(name, pageName);
        keyed.push_back({PageGroup(name, pageName, stamp), stamp.value_or(0), std::move(name)});
    }
    // Names with the same group and stamp, such as stamps written "46000.5" and "46000.50", fall
    // back to word-sort order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.group != b.group) {
            return a.group < b.group;
        }
        if (a.stamp != b.stamp) {
            return a.stamp < b.stamp;
        }
        return platform::CompareWordSort(a.name, b.name) < 0;
    });
    names.clear();
    for (Keyed& entry : keyed) {
        names.push_back(std::move(entry.name));
    }
}

} // namespace zvr
