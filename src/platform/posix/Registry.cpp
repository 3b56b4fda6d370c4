#include "platform/Registry.h"

#include "platform/Charset.h"
#include "platform/Text.h"

#include <fstream>
#include <optional>
#include <utility>

namespace zvr::platform {

namespace {

constexpr char kWow64Node[] = "Wow6432Node";

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += '?';
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Undoes the file's escapes from pos up to the closing quote (or end, or
// the given stop character); the file's text is UTF-8. Returns the ANSI text
// and leaves pos after the closing character.
std::string Unescape(const std::string& line, std::size_t& pos, char stop) {
    std::string utf8;
    while (pos < line.size() && line[pos] != stop) {
        char c = line[pos++];
        if (c != '\\' || pos >= line.size()) {
            utf8 += c;
            continue;
        }
        char e = line[pos++];
        switch (e) {
        case 'n':
            utf8 += '\n';
            break;
        case 'r':
            utf8 += '\r';
            break;
        case 't':
            utf8 += '\t';
            break;
        case 'a':
            utf8 += '\a';
            break;
        case 'b':
            utf8 += '\b';
            break;
        case 'e':
            utf8 += '\x1B';
            break;
        case 'f':
            utf8 += '\f';
            break;
        case 'v':
            utf8 += '\v';
            break;
        case 'x': {
            unsigned long cp = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && HexDigit(line[pos]) >= 0) {
                cp = cp * 16 + static_cast<unsigned long>(HexDigit(line[pos++]));
                ++digits;
            }
            AppendUtf8(utf8, cp);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned long cp = static_cast<unsigned long>(e - '0');
                for (int digits = 1; digits < 3 && pos < line.size() && line[pos] >= '0' && line[pos] <= '7';
                     ++digits) {
                    cp = cp * 8 + static_cast<unsigned long>(line[pos++] - '0');
                }
                AppendUtf8(utf8, cp);
            } else {
                utf8 += e; // \\ \" and anything else stand for themselves
            }
        }
    }
    if (pos < line.size()) {
        ++pos;
    }
    return Utf8ToAnsi(utf8);
}

// The value's text when it is a string value ("..." or str(n):"...").
std::optional<std::string> StringData(const std::string& line, std::size_t pos) {
    if (line.compare(pos, 4, "str(") == 0) {
        std::size_t colon = line.find("):", pos);
        if (colon == std::string::npos) {
            return std::nullopt;
        }
        pos = colon + 2;
    }
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    ++pos;
    return Unescape(line, pos, '"');
}

std::string Normalized(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '/') {
            c = '\\';
        }
        if (c == '\\' && (out.empty() || out.back() == '\\')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == '\\') {
        out.pop_back();
    }
    return UpperCaseAnsi(out);
}

} // namespace

Registry::Registry(std::filesystem::path prefix, bool program32Bit)
    : prefix_(std::move(prefix)), program32Bit_(program32Bit) {}

std::string Registry::ReadString(const std::string& key, const std::string& name) const {
    std::ifstream in(prefix_ / "system.reg", std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line.rfind("WINE REGISTRY Version 2", 0) != 0) {
        return {};
    }

    const std::string plainKey = Normalized(key);
    std::string redirectedKey;
    const std::string software = "SOFTWARE\\";
    if (program32Bit_ && plainKey.rfind(software, 0) == 0 &&
        plainKey.compare(software.size(), sizeof kWow64Node - 1, UpperCaseAnsi(kWow64Node)) != 0) {
        redirectedKey = software + UpperCaseAnsi(kWow64Node) + "\\" + plainKey.substr(software.size());
    }
    const std::string wantedName = UpperCaseAnsi(name == "@" ? std::string() : name);

    bool win64 = false;
    std::optional<std::string> plainValue;
    std::optional<std::string> redirectedValue;
    std::optional<std::string>* section = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.rfind("#arch=", 0) == 0) {
            win64 = line == "#arch=win64";
            continue;
        }
        if (!line.empty() && line[0] == '[') {
            std::size_t close = line.rfind(']');
            std::size_t pos = 1;
            std::string sectionKey = Normalized(
                close == std::string::npos ? std::string() : Unescape(line.substr(0, close), pos, '\0'));
            section = nullptr;
            if (sectionKey == plainKey) {
                section = &plainValue;
            } else if (!redirectedKey.empty() && sectionKey == redirectedKey) {
                section = &redirectedValue;
            }
            continue;
        }
        if (!section || section->has_value() || line.empty() || (line[0] != '"' && line[0] != '@')) {
            continue;
        }
        std::string valueName;
        std::size_t pos = 1;
        if (line[0] == '"') {
            valueName = Unescape(line, pos, '"');
        }
        if (pos >= line.size() || line[pos] != '=' || UpperCaseAnsi(valueName) != wantedName) {
            continue;
        }
        // A value of another type still answers the lookup: it holds no text.
        *section = StringData(line, pos + 1).value_or(std::string());
    }

    if (win64 && redirectedValue && !redirectedValue->empty()) {
        return *redirectedValue;
    }
    return plainValue.value_or(std::string());
}

} // namespace zvr::platform
