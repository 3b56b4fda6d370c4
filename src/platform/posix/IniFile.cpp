#include "platform/IniFile.h"

#include "platform/Text.h"

#include <optional>
#include <utility>

namespace zvr::platform {

namespace {

constexpr std::size_t kValueBuffer = 2048;
constexpr char kBom[] = "\xEF\xBB\xBF";

std::string Trim(const std::string& s) {
    std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    std::size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

struct Line {
    std::string text;
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;  // section or key name as written, trimmed
    std::string value; // entries: trimmed, unquoted
};

struct Document {
    bool bom = false;
    std::vector<Line> lines;
};

Line Classify(std::string text) {
    Line line;
    line.text = std::move(text);
    std::string trimmed = Trim(line.text);
    if (trimmed.empty() || trimmed[0] == ';') {
        return line;
    }
    if (trimmed[0] == '[') {
        std::size_t close = trimmed.find(']');
        line.kind = Line::Section;
        line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos) {
        return line;
    }
    line.kind = Line::Entry;
    line.name = Trim(trimmed.substr(0, eq));
    line.value = Trim(trimmed.substr(eq + 1));
    if (line.value.size() >= 2 && (line.value.front() == '"' || line.value.front() == '\'') &&
        line.value.back() == line.value.front()) {
        line.value = line.value.substr(1, line.value.size() - 2);
    }
    return line;
}

Document Parse(const std::string& bytes) {
    Document doc;
    std::size_t pos = 0;
    if (bytes.rfind(kBom, 0) == 0) {
        doc.bom = true;
        pos = 3;
    }
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::string text = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        doc.lines.push_back(Classify(std::move(text)));
        if (end == std::string::npos) {
            break;
        }
        pos = end + 1;
    }
    return doc;
}

std::string Serialize(const Document& doc) {
    std::string out = doc.bom ? kBom : "";
    for (const Line& line : doc.lines) {
        out += line.text;
        out += "\r\n";
    }
    return out;
}

bool SameName(const std::string& a, const std::string& b) {
    return UpperCaseAnsi(a) == UpperCaseAnsi(b);
}

// Index of the section's header line.
std::optional<std::size_t> FindSection(const Document& doc, const std::string& section) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (doc.lines[i].kind == Line::Section && SameName(doc.lines[i].name, section)) {
            return i;
        }
    }
    return std::nullopt;
}

// One past the section's last line.
std::size_t SectionEnd(const Document& doc, std::size_t header) {
    std::size_t i = header + 1;
    while (i < doc.lines.size() && doc.lines[i].kind != Line::Section) {
        ++i;
    }
    return i;
}

std::optional<std::size_t> FindKey(const Document& doc, std::size_t header, const std::string& key) {
    for (std::size_t i = header + 1; i < SectionEnd(doc, header); ++i) {
        if (doc.lines[i].kind == Line::Entry && SameName(doc.lines[i].name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

bool HasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

std::string WithoutLineBreaks(std::string s) {
    std::erase_if(s, [](char c) { return c == '\r' || c == '\n'; });
    return s;
}

} // namespace

IniFile::IniFile(const FileSystem& files, std::string fileName)
    : files_(files), fileName_(std::move(fileName)) {}

std::string IniFile::GetPrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) const {
    std::string result = defaultValue;
    // Windows drops trailing blanks of the default.
    result.erase(result.find_last_not_of(' ') + 1);
    try {
        if (files_.FileExists(fileName_)) {
            Document doc = Parse(files_.ReadFile(fileName_));
            if (auto header = FindSection(doc, section)) {
                if (auto entry = FindKey(doc, *header, key)) {
                    result = doc.lines[*entry].value;
                }
            }
        }
    } catch (const EFileError&) {
        // An unreadable file reads as a missing one.
    }
    if (result.size() > kValueBuffer - 1) {
        result.resize(kValueBuffer - 1);
    }
    return result;
}

bool IniFile::WritePrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) const {
    const std::string sectionName = Trim(section);
    const std::string keyName = Trim(key);
    if (sectionName.empty() || HasLineBreak(sectionName) || sectionName.find(']') != std::string::npos ||
        keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string::npos ||
        keyName[0] == '[' || keyName[0] == ';') {
        return false;
    }
    const std::string text = WithoutLineBreaks(value);
    try {
        Document doc;
        if (files_.FileExists(fileName_)) {
            if (files_.IsReadOnly(fileName_)) {
                return false;
            }
            doc = Parse(files_.ReadFile(fileName_));
        }
        if (auto header = FindSection(doc, sectionName)) {
            if (auto entry = FindKey(doc, *header, keyName)) {
                Line& line = doc.lines[*entry];
                line = Classify(line.name + "=" + text);
            } else {
                std::size_t at = SectionEnd(doc, *header);
                while (at > *header + 1 && Trim(doc.lines[at - 1].text).empty()) {
                    --at;
                }
                doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                 Classify(keyName + "=" + text));
            }
        } else {
            if (!doc.lines.empty() && !Trim(doc.lines.back().text).empty()) {
                doc.lines.push_back(Classify(""));
            }
            doc.lines.push_back(Classify("[" + sectionName + "]"));
            doc.lines.push_back(Classify(keyName + "=" + text));
        }
        files_.WriteFileAtomic(fileName_, Serialize(doc));
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

std::vector<std::string> IniFile::GetPrivateProfileSectionKeys(const std::string& section) const {
    std::vector<std::string> keys;
    try {
        if (!files_.FileExists(fileName_)) {
            return keys;
        }
        Document doc = Parse(files_.ReadFile(fileName_));
        if (auto header = FindSection(doc, section)) {
            for (std::size_t i = *header + 1; i < SectionEnd(doc, *header); ++i) {
                if (doc.lines[i].kind == Line::Entry) {
                    keys.push_back(doc.lines[i].name);
                }
            }
        }
    } catch (const EFileError&) {
    }
    return keys;
}

bool IniFile::KeyExists(const std::string& section, const std::string& key) const {
    for (const std::string& name : GetPrivateProfileSectionKeys(section)) {
        if (SameName(name, key)) {
            return true;
        }
    }
    return false;
}

} // namespace zvr::platform
