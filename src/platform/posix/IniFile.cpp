/*
 * Reads and writes Windows-style profile (INI) files on POSIX hosts. Every public call reads the
 * whole file through files_ and parses it into a Document: a list of Lines, each keeping its raw
 * text and its kind. Look-ups walk that list, matching names case-blind through UpperCaseAnsi. A
 * write edits or inserts a single line, leaves every other line as it was, and saves the result
 * with WriteFileAtomic in the file's own encoding. File errors are caught and turned into the
 * default value, an empty list or false.
 */
#include "platform/IniFile.h"

#include "platform/Charset.h"
#include "platform/IniNames.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace zvr::platform {

namespace {

// Values returned by GetPrivateProfileString are cut to kValueBuffer - 1 characters, which is
// 2047.
constexpr std::size_t kValueBuffer = 2048;
constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

// text is kept verbatim, so lines a write does not touch are saved byte for byte. Only the line
// that changes is rebuilt through Classify.
struct Line {
    std::string text;
    enum Kind { Other, Section, Entry } kind = Other;
    std::string name;  // section or key name as written, trimmed
    std::string value; // entries: trimmed, unquoted
};

// How the file's text is stored. Windows' profile functions read a file that starts with a UTF-16
// byte-order mark as UTF-16 and keep writing it so; we do the same, with the text inside the program in
// ANSI (characters without an ANSI form read as '?').
enum class Encoding { Ansi, Utf8Bom, Utf16Le, Utf16Be };

// encoding is found once by Parse, and Serialize uses it, so a rewritten file keeps its byte-order
// mark and byte order.
struct Document {
    Encoding encoding = Encoding::Ansi;
    std::vector<Line> lines;
};

// UTF-16 (after its mark) to ANSI; an unpaired surrogate or a last odd byte becomes '?'.
std::string Utf16ToAnsi(const std::string& bytes, std::size_t from, bool bigEndian) {
    // Joins the two bytes at `at` into one UTF-16 code unit in the file's byte order.
    auto unit = [&](std::size_t at) {
        const auto b0 = static_cast<unsigned char>(bytes[at]);
        const auto b1 = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<std::uint32_t>(bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0));
    };
    std::string utf8;
    utf8.reserve((bytes.size() - from) / 2);
    std::size_t at = from;
    for (; at + 1 < bytes.size(); at += 2) {
        std::uint32_t cp = unit(at);
        // A high surrogate followed by a low one forms one code point. For example, D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 &&
            unit(at + 2) < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
            at += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = '?';
        }
        AppendUtf8(utf8, cp);
    }
    // The loop stops with one byte left only when the text after the mark has an odd length.
    if (at < bytes.size()) {
        utf8 += '?';
    }
    return Utf8ToAnsi(utf8);
}

std::string AnsiToUtf16(const std::string& ansi, bool bigEndian) {
    const std::string utf8 = AnsiToUtf8(ansi);
    std::string out;
    out.reserve(utf8.size() * 2);
    auto put = [&](std::uint32_t unit) {
        const auto hi = static_cast<char>(unit >> 8);
        const auto lo = static_cast<char>(unit & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // AnsiToUtf8 gives well-formed UTF-8 of characters below U+10000.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = b;
        std::size_t length = 1;
        // The lead byte chooses the sequence length. For example, E2 82 AC decodes to (0x2 << 12)
        // | (0x02 << 6) | 0x2C = 0x20AC.
        if (b >= 0xE0 && i + 2 < utf8.size()) {
            cp = (b & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6 |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            length = 3;
        } else if (b >= 0xC0 && i + 1 < utf8.size()) {
            cp = (b & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            length = 2;
        }
        put(cp);
        i += length;
    }
    return out;
}

// Blank lines and lines starting with ';' stay Other. A '[' line is a Section named up to its
// first ']', or to the end if there is none. Other lines become an Entry split at their first '='.
// A line without '=' stays Other.
Line Classify(std::string text) {
    Line line;
    line.text = std::move(text);
    std::string trimmed = TrimIniText(line.text);
    if (trimmed.empty() || trimmed[0] == ';') {
        return line;
    }
    if (trimmed[0] == '[') {
        std::size_t close = trimmed.find(']');
        line.kind = Line::Section;
        line.name =
            TrimIniText(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return line;
    }
    std::size_t eq = trimmed.find('=');
    if (eq == std::string::npos) {
        return line;
    }
    line.kind = Line::Entry;
    line.name = TrimIniText(trimmed.substr(0, eq));
    line.value = TrimIniText(trimmed.substr(eq + 1));
    // Only a matching pair of quotes is removed. For example, `"a b"` reads as a b, but `"x'`
    // stays as written.
    if (line.value.size() >= 2 && (line.value.front() == '"' || line.value.front() == '\'') &&
        line.value.back() == line.value.front()) {
        line.value = line.value.substr(1, line.value.size() - 2);
    }
    return line;
}

// Splits on '\n' and drops one trailing '\r'. A final newline adds no empty line: "a\n" yields one
// line and "a\n\n" yields two. Empty input yields no lines.
Document ParseText(const std::string& bytes, std::size_t pos, Document doc) {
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

// One pass over the bytes: every later look-up is a walk over the lines, so a call costs time in
// proportion to the file's size.
Document Parse(const std::string& bytes) {
    Document doc;
    // rfind(mark, 0) == 0 tests only whether the bytes start with the mark. The two UTF-16 marks
    // differ in their first byte, which picks the byte order.
    if (bytes.rfind(kUtf16LeBom, 0) == 0 || bytes.rfind(kUtf16BeBom, 0) == 0) {
        const bool bigEndian = bytes[0] == kUtf16BeBom[0];
        doc.encoding = bigEndian ? Encoding::Utf16Be : Encoding::Utf16Le;
        return ParseText(Utf16ToAnsi(bytes, 2, bigEndian), 0, std::move(doc));
    }
    if (bytes.rfind(kBom, 0) == 0) {
        doc.encoding = Encoding::Utf8Bom;
        return ParseText(bytes, 3, std::move(doc));
    }
    return ParseText(bytes, 0, std::move(doc));
}

// Every line, the last one included, is ended with "\r\n". The size estimate counts those two
// bytes per line, plus three for a UTF-8 mark.
std::string Serialize(const Document& doc) {
    std::size_t size = 0;
    for (const Line& line : doc.lines) {
        size += line.text.size() + 2;
    }
    std::string out;
    out.reserve(size + 3);
    if (doc.encoding == Encoding::Utf8Bom) {
        out = kBom;
    }
    for (const Line& line : doc.lines) {
        out += line.text;
        out += "\r\n";
    }
    if (doc.encoding == Encoding::Utf16Le || doc.encoding == Encoding::Utf16Be) {
        const bool bigEndian = doc.encoding == Encoding::Utf16Be;
        // UTF-16 output converts the whole joined text, line ends included, and puts the matching
        // mark in front.
        return (bigEndian ? kUtf16BeBom : kUtf16LeBom) + AnsiToUtf16(out, bigEndian);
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

// Searches only between the header and the next header, and returns the first key that matches
// regardless of case.
std::optional<std::size_t> FindKey(const Document& doc, std::size_t header, const std::string& key) {
    const std::string wanted = UpperCaseAnsi(key);
    for (std::size_t i = header + 1; i < doc.lines.size() && doc.lines[i].kind != Line::Section; ++i) {
        if (doc.lines[i].kind == Line::Entry && UpperCaseAnsi(doc.lines[i].name) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

std::string IniFile::GetPrivateProfileString(const std::string& section, const std::string& key,
                                             const std::string& defaultValue) const {
    std::string result = defaultValue;
    // Windows drops trailing blanks of the default.
    result.erase(result.find_last_not_of(' ') + 1);
    try {
        // A missing file, section or key leaves the default in place.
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

// Returns false without touching the file when IniNamesToWrite refuses the names, when the file is
// read-only, or when any file operation throws EFileError. A file that does not exist yet is
// created.
bool IniFile::WritePrivateProfileString(const std::string& section, const std::string& key,
                                        const std::string& value) const {
    const auto names = IniNamesToWrite(section, key);
    if (!names) {
        return false;
    }
    const std::string& sectionName = names->section;
    const std::string& keyName = names->key;
    const std::string text = IniOneLine(value);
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
                // The key keeps the spelling already in the file. The rebuilt line loses its old
                // spacing and quotes.
                line = Classify(line.name + "=" + text);
            } else {
                std::size_t at = SectionEnd(doc, *header);
                // A new key goes before the blank lines that end the section, so the gap before
                // the next header stays in place. For example, with a header, a=1, a blank line
                // and then the next header, the key is inserted where the blank line was.
                while (at > *header + 1 && TrimIniText(doc.lines[at - 1].text).empty()) {
                    --at;
                }
                doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                 Classify(keyName + "=" + text));
            }
        } else {
            // A new section goes at the end, separated by one blank line unless the file is empty
            // or already ends in a blank line.
            if (!doc.lines.empty() && !TrimIniText(doc.lines.back().text).empty()) {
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

// Returns the key names in file order as written, duplicates included. A missing file, a missing
// section or a file error gives an empty list.
std::vector<std::string> IniFile::GetPrivateProfileSectionKeys(const std::string& section) const {
    std::vector<std::string> keys;
    try {
        if (!files_.FileExists(fileName_)) {
            return keys;
        }
        Document doc = Parse(files_.ReadFile(fileName_));
        if (auto header = FindSection(doc, section)) {
            const std::size_t end = SectionEnd(doc, *header);
            for (std::size_t i = *header + 1; i < end; ++i) {
                if (doc.lines[i].kind == Line::Entry) {
                    keys.push_back(doc.lines[i].name);
                }
            }
        }
    } catch (const EFileError&) {
    }
    return keys;
}

// Rereads and reparses the file on each call.
bool IniFile::KeyExists(const std::string& section, const std::string& key) const {
    for (const std::string& name : GetPrivateProfileSectionKeys(section)) {
        if (SameName(name, key)) {
            return true;
        }
    }
    return false;
}

} // namespace zvr::platform
