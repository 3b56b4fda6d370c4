/*
 * Compares and sorts text by a fixed per-byte collation table that BuildWeights makes once. In
 * that table each byte gets up to two elements, each with a primary weight (letter, digit or
 * punctuation), a secondary weight (accent) and a tertiary weight (case); otherwise the byte is
 * ignored, or it is Special and weighed only at the end by its position. Compare walks both texts
 * one level at a time through Elements and then compares the specials. TextLocaleSortKey writes
 * the primary, secondary and special stages into one byte string, which SortFileNames sorts by
 * unless plain byte order already gives the same result.
 */
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zvr::platform {

namespace {

// Ignored bytes have no elements and drop out of every comparison. Special bytes are skipped by
// Elements and handled by CompareSpecials. Unassigned is only the starting state, because
// BuildWeights turns every byte still Unassigned into punctuation.
enum class Kind : std::uint8_t { Ignored, Special, Unassigned, Normal };

// A level is compared only when every earlier level tied over the whole text.
struct Element {
    std::uint16_t primary = 0;
    std::uint8_t secondary = 0;
    std::uint8_t tertiary = 0;
};

// count elements are used (0 for Ignored and Special bytes, 2 for ligatures); special orders the
// Special bytes among themselves.
struct CharWeight {
    Kind kind = Kind::Unassigned;
    std::uint8_t count = 0;
    std::array<Element, 2> elements{};
    std::uint8_t special = 0;
};

// Accent weights (stage 2).
enum Accent : std::uint8_t {
    kPlain = 0,
    kAcute,
    kGrave,
    kCircumflex,
    kDiaeresis,
    kTilde,
    kRing,
    kCedilla,
    kStroke,
    kCaron,
    kOrdinal,
    kEth,
    kLigature,
    kHook,
};

// Punctuation is numbered upward from 1, digits take 400 to 409, and letters take 500 ('a') to 525
// ('z'), with 526 and 527 placed after 'z'. Punctuation sorts before digits only while its
// numbering stays below 400.
constexpr std::uint16_t kDigitBase = 400;
constexpr std::uint16_t kLetterBase = 500;

struct Accented {
    unsigned char upper;
    char base;
    Accent accent;
};

// Accented capitals; their small forms are 0x20 higher.
constexpr Accented kAccented[] = {
    {0xC0, 'a', kGrave},     {0xC1, 'a', kAcute},      {0xC2, 'a', kCircumflex}, {0xC3, 'a', kTilde},
    {0xC4, 'a', kDiaeresis}, {0xC5, 'a', kRing},       {0xC7, 'c', kCedilla},    {0xC8, 'e', kGrave},
    {0xC9, 'e', kAcute},     {0xCA, 'e', kCircumflex}, {0xCB, 'e', kDiaeresis},  {0xCC, 'i', kGrave},
    {0xCD, 'i', kAcute},     {0xCE, 'i', kCircumflex}, {0xCF, 'i', kDiaeresis},  {0xD0, 'd', kEth},
    {0xD1, 'n', kTilde},     {0xD2, 'o', kGrave},      {0xD3, 'o', kAcute},      {0xD4, 'o', kCircumflex},
    {0xD5, 'o', kTilde},     {0xD6, 'o', kDiaeresis},  {0xD8, 'o', kStroke},     {0xD9, 'u', kGrave},
    {0xDA, 'u', kAcute},     {0xDB, 'u', kCircumflex}, {0xDC, 'u', kDiaeresis},  {0xDD, 'y', kAcute},
};

// Punctuation and symbols in their sort order; bytes not named here that
// are neither letters nor digits follow in code order.
constexpr std::string_view kPunctuation =
    "\t\n\v\f\r \xA0!\"#$%&()*,./:;?@[\\]^_`{|}~"
    "\xA1\xA6\xA8\xAF\xB4\xB8\xBF\x88\x98\x91\x92\x82\x93\x94\x84\x8B\x9B\x86\x87\x95\x85\x89\x96\x97"
    "\xA2\xA3\xA4\xA5\x80\xA7\xB6\xA9\xAE\x99\xB0\xB7+\xB1\xAB\xBB<=>\xAC\xD7\xF7\xBC\xBD\xBE";

// 'a' gives 500 and 'z' gives 525.
std::uint16_t LetterWeight(char base) {
    return static_cast<std::uint16_t>(kLetterBase + (base - 'a'));
}

// Case lives only in the tertiary weight (1 for capitals), so "A" and "a" tie unless Compare is
// called withCase; with it, the small form sorts first.
CharWeight Letter(char base, Accent accent, bool upper) {
    CharWeight w;
    w.kind = Kind::Normal;
    w.count = 1;
    w.elements[0] = {LetterWeight(base), accent, static_cast<std::uint8_t>(upper ? 1 : 0)};
    return w;
}

// The first element is the first letter marked kLigature at stage 2, the second is the plain
// second letter. So a ligature ties with its two letters on primary weights and differs from them
// at the first secondary weight.
CharWeight Ligature(char first, char second, bool upper) {
    CharWeight w = Letter(first, kLigature, upper);
    w.count = 2;
    w.elements[1] = {LetterWeight(second), kPlain, static_cast<std::uint8_t>(upper ? 1 : 0)};
    return w;
}

std::array<CharWeight, 256> BuildWeights() {
    std::array<CharWeight, 256> table{};
    auto set = [&](unsigned char byte, CharWeight w) { table[byte] = w; };

    // These bytes, and the control bytes outside tab to carriage return, end up with no element at
    // all.
    for (unsigned char c : {0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xAD, 0x7F}) {
        table[c].kind = Kind::Ignored;
    }
    for (int c = 0; c < 0x20; ++c) {
        if (c < '\t' || c > '\r') {
            table[c].kind = Kind::Ignored;
        }
    }
    // At the last level an apostrophe weighs less than a hyphen.
    table['\''] = {Kind::Special, 0, {}, 1};
    table['-'] = {Kind::Special, 0, {}, 2};

    for (char c = '0'; c <= '9'; ++c) {
        CharWeight w;
        w.kind = Kind::Normal;
        w.count = 1;
        w.elements[0] = {static_cast<std::uint16_t>(kDigitBase + (c - '0')), kPlain, 0};
        set(static_cast<unsigned char>(c), w);
    }
    // Superscripts ¹ ² ³ are their digits with an accent-level difference.
    for (auto [byte, digit] : {std::pair{0xB9, 1}, std::pair{0xB2, 2}, std::pair{0xB3, 3}}) {
        // Copying the digit's whole weight and changing only the secondary makes a superscript tie
        // with its digit until stage 2.
        CharWeight w = table['0' + digit];
        w.elements[0].secondary = kOrdinal;
        set(static_cast<unsigned char>(byte), w);
    }

    for (char c = 'a'; c <= 'z'; ++c) {
        set(static_cast<unsigned char>(c), Letter(c, kPlain, false));
        set(static_cast<unsigned char>(c - 'a' + 'A'), Letter(c, kPlain, true));
    }
    // Each capital in kAccented gets tertiary weight 1; its small form, 0x20 above it, gets 0.
    for (const auto& a : kAccented) {
        set(a.upper, Letter(a.base, a.accent, true));
        set(static_cast<unsigned char>(a.upper + 0x20), Letter(a.base, a.accent, false));
    }
    set(0x8A, Letter('s', kCaron, true));
    set(0x9A, Letter('s', kCaron, false));
    set(0x8E, Letter('z', kCaron, true));
    set(0x9E, Letter('z', kCaron, false));
    set(0x9F, Letter('y', kDiaeresis, true));
    set(0xFF, Letter('y', kDiaeresis, false));
    set(0x83, Letter('f', kHook, false));
    set(0xAA, Letter('a', kOrdinal, false));
    set(0xBA, Letter('o', kOrdinal, false));
    set(0xC6, Ligature('a', 'e', true));
    set(0xE6, Ligature('a', 'e', false));
    set(0x8C, Ligature('o', 'e', true));
    set(0x9C, Ligature('o', 'e', false));
    set(0xDF, Ligature('s', 's', false));
    // Thorn and micro sign follow z.
    CharWeight thorn = Letter('z', kPlain, true);
    // 526, one past 'z'. 0xDE keeps the capital's tertiary weight, and 0xFE then gets the same
    // primary with the case weight cleared.
    thorn.elements[0].primary = LetterWeight('z') + 1;
    set(0xDE, thorn);
    thorn.elements[0].tertiary = 0;
    set(0xFE, thorn);
    CharWeight micro = Letter('z', kPlain, false);
    // 527, after thorn.
    micro.elements[0].primary = LetterWeight('z') + 2;
    set(0xB5, micro);

    // Each call takes the next number, so the order of the calls is the sort order.
    std::uint16_t next = 1;
    auto punctuation = [&](unsigned char byte) {
        CharWeight w;
        w.kind = Kind::Normal;
        w.count = 1;
        w.elements[0] = {next++, kPlain, 0};
        table[byte] = w;
    };
    for (char c : kPunctuation) {
        punctuation(static_cast<unsigned char>(c));
    }
    // Runs after the named list, so any byte left here sorts after all named punctuation, in code
    // order.
    for (int c = 0; c < 256; ++c) {
        if (table[c].kind == Kind::Unassigned) {
            punctuation(static_cast<unsigned char>(c));
        }
    }
    return table;
}

// Built on first use; a function-local static is initialised only once.
const std::array<CharWeight, 256>& Weights() {
    static const std::array<CharWeight, 256> table = BuildWeights();
    return table;
}

// Walks a text's collation elements in order, the special characters left out (they are compared last,
// by position). Comparing level by level this way needs no sort key in memory.
class Elements {
  public:
    // Holds references, so the text must outlive the walker.
    explicit Elements(const std::string& text) : text_(text), weights_(Weights()) {}
    // A byte's elements come out in order through element_; bytes with count 0 and Special bytes
    // are stepped over, and the end gives nullptr. For a ligature byte followed by 'b', this
    // yields the two ligature elements and then the element for 'b'.
    const Element* Next() {
        while (at_ < text_.size()) {
            const CharWeight& w = weights_[static_cast<unsigned char>(text_[at_])];
            if (w.kind != Kind::Special && element_ < w.count) {
                return &w.elements[element_++];
            }
            ++at_;
            element_ = 0;
        }
        return nullptr;
    }

  private:
    const std::string& text_;
    const std::array<CharWeight, 256>& weights_;
    std::size_t at_ = 0;
    std::uint8_t element_ = 0;
};

// level picks one weight from each element, and the first difference decides. When one text runs
// out first it is the smaller, so "ab" sorts before "abc".
template <typename Level> int CompareLevel(const std::string& a, const std::string& b, Level level) {
    Elements ea(a), eb(b);
    for (;;) {
        const Element* x = ea.Next();
        const Element* y = eb.Next();
        if (x == nullptr || y == nullptr) {
            return x == y ? 0 : (x == nullptr ? -1 : 1);
        }
        const auto wx = level(*x);
        const auto wy = level(*y);
        if (wx != wy) {
            return wx < wy ? -1 : 1;
        }
    }
}

// The special characters as (position, weight) pairs, compared in order.
int CompareSpecials(const std::string& a, const std::string& b) {
    const auto& weights = Weights();
    auto next = [&](const std::string& text, std::size_t& at) -> const CharWeight* {
        for (; at < text.size(); ++at) {
            const CharWeight& w = weights[static_cast<unsigned char>(text[at])];
            if (w.kind == Kind::Special) {
                return &w;
            }
        }
        return nullptr;
    };
    // ia and ib are byte positions in the whole text, so a special met earlier sorts first. A text
    // whose specials run out first, or that has none, is the smaller: "coop" sorts before "co-op",
    // with which it ties on every other level.
    std::size_t ia = 0, ib = 0;
    // The increments step past the special just compared before the search for the next one.
    for (;; ++ia, ++ib) {
        const CharWeight* x = next(a, ia);
        const CharWeight* y = next(b, ib);
        if (x == nullptr || y == nullptr) {
            return x == y ? 0 : (x == nullptr ? -1 : 1);
        }
        if (ia != ib) {
            return ia < ib ? -1 : 1;
        }
        if (x->special != y->special) {
            return x->special < y->special ? -1 : 1;
        }
    }
}

// The levels run in order: primary, secondary, tertiary (only withCase), then the specials.
// Without withCase, "Abc" and "abc" compare equal.
int Compare(const std::string& a, const std::string& b, bool withCase) {
    if (int r = CompareLevel(a, b, [](const Element& e) { return e.primary; })) {
        return r;
    }
    if (int r = CompareLevel(a, b, [](const Element& e) { return e.secondary; })) {
        return r;
    }
    if (withCase) {
        if (int r = CompareLevel(a, b, [](const Element& e) { return e.tertiary; })) {
            return r;
        }
    }
    return CompareSpecials(a, b);
}

// Appends a weight so that byte order is weight order, 0 staying free for the end of a stage.
void AppendWeight(std::string& key, std::uint64_t weight, int bytes) {
    // Most significant byte first, so comparing keys byte by byte compares the weights as numbers:
    // 501 over 2 bytes gives 0x01 0xF5.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
        key.push_back(static_cast<char>((weight >> shift) & 0xFF));
    }
}

} // namespace

// The key has no tertiary stage, so it orders text as Compare does without case. For "ab" it is 01
// F5 01 F6 00 00, then 01 01 00, then six 0 bytes.
std::string TextLocaleSortKey(const std::string& text) {
    std::string key;
    key.reserve(text.size() * 5 + 8);
    // Stage 1, then stage 2; a text whose stage ends first is the smaller one, as a 0 end mark sorts
    // before any weight moved up by one.
    for (int stage = 0; stage < 2; ++stage) {
        Elements elements(text);
        while (const Element* e = elements.Next()) {
            if (stage == 0) {
                // Moved up by one to keep 0 free for the end mark.
                AppendWeight(key, e->primary + 1u, 2);
            } else {
                AppendWeight(key, e->secondary + 1u, 1);
            }
        }
        AppendWeight(key, 0, stage == 0 ? 2 : 1);
    }
    // Stage 4: the special characters as (position, weight) pairs in order.
    const auto& weights = Weights();
    for (std::size_t at = 0; at < text.size(); ++at) {
        const CharWeight& w = weights[static_cast<unsigned char>(text[at])];
        if (w.kind == Kind::Special) {
            // Position plus one in four bytes, then the weight plus one in two, so a pair never
            // begins with a 0 byte.
            AppendWeight(key, static_cast<std::uint32_t>(at + 1), 4);
            AppendWeight(key, w.special + 1u, 2);
        }
    }
    // Six zero bytes, the size of one pair, end the specials, so a text with fewer specials sorts
    // first.
    AppendWeight(key, 0, 6);
    return key;
}

namespace {

// Names made only of dots, digits and letters of one case: each of these characters weighs more than every
// one below it in code order and nothing else in the name counts, so the locale's order is byte order.
bool ByteOrderIsLocaleOrder(const std::vector<std::string>& names) {
    // True when every name holds only dots, digits and letters between first and last.
    auto onlyFrom = [&](char first, char last) {
        return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
            return std::all_of(name.begin(), name.end(), [&](char c) {
                return c == '.' || (c >= '0' && c <= '9') || (c >= first && c <= last);
            });
        });
    };
    // Also true for an empty list, or for names with no letters.
    return onlyFrom('A', 'Z') || onlyFrom('a', 'z');
}

} // namespace

void SortFileNames(std::vector<std::string>& names) {
    // Byte order gives the same result here without building any keys.
    if (ByteOrderIsLocaleOrder(names)) {
        std::sort(names.begin(), names.end());
        return;
    }
    // Each name's key is made once, rather than the names compared stage by stage at every step.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& name : names) {
        keyed.emplace_back(TextLocaleSortKey(name), std::move(name));
    }
    // Pairs compare by key first; names with equal keys, which differ only in case or in ignored
    // bytes, fall back to byte order.
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        // names keeps its size; each moved-from slot gets back one name, in sorted order.
        names[i] = std::move(keyed[i].second);
    }
}

// Only 'a' to 'z' change; every other byte, including those at 0x80 and above, is left as it is.
std::string UpperCaseAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Raises the small forms of the pairs set in BuildWeights. 0xE0 to 0xFE drop by 0x20, except 0xF7,
// which with 0xD7 is punctuation in kPunctuation. 0x9A, 0x9C and 0x9E drop by 0x10, and 0xFF
// becomes 0x9F. 0xDF is unchanged.
std::string UpperCaseAnsi(std::string text) {
    for (char& c : text) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
            c = static_cast<char>(byte - 0x20);
        } else if (byte == 0x9A || byte == 0x9C || byte == 0x9E) {
            c = static_cast<char>(byte - 0x10);
        } else if (byte == 0xFF) {
            c = static_cast<char>(0x9F);
        }
    }
    return text;
}

// Case counts: "a" sorts before "A" when everything else ties.
int CompareWordSort(const std::string& a, const std::string& b) {
    return Compare(a, b, true);
}

// Case is ignored, but the specials still count.
int CompareTextLocale(const std::string& a, const std::string& b) {
    return Compare(a, b, false);
}

} // namespace zvr::platform
