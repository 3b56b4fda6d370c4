/*
 * Converts between Windows-1252 bytes and UTF-8. Bytes below 80 and from A0 up are their own code
 * points, and 80..9F go through kHighControls in both directions. DecodeUtf8 reads one sequence at
 * a time and steps past a bad sequence one byte at a time. Utf8ToAnsi can therefore put '?' in its
 * place and go on, while Utf8ToAnsiExact gives up.
 */
#include "platform/Charset.h"

#include <algorithm>
#include <array>

namespace zvr::platform {

namespace {

// Code points of the bytes 80..9F.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) {
        // Byte 80 becomes U+20AC, while byte 81 has no character of its own and stays U+0081.
        return kHighControls[byte - 0x80];
    }
    return byte;
}

std::optional<char> FromCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        return static_cast<char>(cp);
    }
    // The search finds U+20AC at index 0 and gives byte 80. Code points 80..9F missing from the
    // table, such as U+0080, have no ANSI byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

// Decodes one UTF-8 sequence at pos; nothing for an invalid one (which then
// stands for a single byte).
std::optional<char32_t> DecodeUtf8(const std::string& s, std::size_t& pos) {
    auto lead = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // The last continuation byte sits at pos + extra, so the text must reach past it.
    if (pos + extra >= s.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        auto next = static_cast<unsigned char>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms such as C0 80 (value 0, below the minimum 80), values past U+10FFFF
    // and UTF-16 surrogates. C3 A9 passes as (3 << 6) | 29 = U+E9.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return cp;
}

// The next character of a UTF-8 text as its ANSI byte; none when the text is broken there or the
// character has no ANSI form.
auto NextAnsiByte(const std::string& utf8, std::size_t& pos) {
    auto cp = DecodeUtf8(utf8, pos);
    return cp ? FromCodePoint(*cp) : std::nullopt;
}

// Plain ASCII reads the same in both encodings, and most names are nothing else.
bool IsAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

void AppendUtf8(std::string& out, char32_t cp) {
    // U+20AC takes three bytes: E2, then 80|((20AC>>6)&3F) = 82, then 80|(20AC&3F) = AC.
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
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string AnsiToUtf8(const std::string& ansi) {
    if (IsAscii(ansi)) {
        return ansi;
    }
    std::string out;
    // Each ANSI byte yields one to three UTF-8 bytes, so the input size is only a lower bound.
    out.reserve(ansi.size());
    for (char c : ansi) {
        AppendUtf8(out, ToCodePoint(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string Utf8ToAnsi(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto byte = NextAnsiByte(utf8, pos);
        // Gives one '?' for each rejected byte and each character without an ANSI form.
        out += byte.value_or('?');
    }
    return out;
}

std::optional<std::string> Utf8ToAnsiExact(const std::string& utf8) {
    if (IsAscii(utf8)) {
        return utf8;
    }
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        auto byte = NextAnsiByte(utf8, pos);
        if (!byte) {
            return std::nullopt;
        }
        out += *byte;
    }
    return out;
}

} // namespace zvr::platform
