#include "platform/Charset.h"
#include "platform/Text.h"
#include "platform/Wildcard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zvr::platform;

TEST(Charset, EveryAnsiByteSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c) {
        all += static_cast<char>(c);
    }
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(Utf8ToAnsiExact(AnsiToUtf8(all)), all);
}

TEST(Charset, ConvertsTheWindows1252Characters) {
    struct Case {
        std::string ansi;
        std::string utf8;
    } cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},       // é, Latin-1 range
        {"\x80", "\xE2\x82\xAC"},         // €
        {"\x8C\x9F", "\xC5\x92\xC5\xB8"}, // Œ Ÿ
        {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(Charset, AppendsEachCodePointInItsShortestUtf8Form) {
    struct Case {
        char32_t cp;
        std::string utf8;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        AppendUtf8(out, c.cp);
        EXPECT_EQ(out, "x" + c.utf8) << static_cast<unsigned>(c.cp);
    }
}

TEST(Charset, UnmappableAndBrokenUtf8BecomeQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {"a\xE6\x97\xA5z", "a?z"}, // 日 has no ANSI form
        {"\xF0\x9F\x98\x80", "?"}, // emoji
        {"a\xFF", "a?"},           // not UTF-8
        {"\xC3", "?"},             // cut short
        {"\xC0\xAF", "??"},        // overlong '/'
        {"\xED\xA0\x80", "???"},   // surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
        EXPECT_FALSE(Utf8ToAnsiExact(c.utf8).has_value()) << c.utf8;
    }
}

TEST(Text, UpperCasing) {
    EXPECT_EQ(UpperCaseAscii("bob \xE9t\xE9 z"), "BOB \xE9T\xE9 Z");
    EXPECT_EQ(UpperCaseAnsi("bob \xE9t\xE9 \x9A\xFF\xDF\xF7"), "BOB \xC9T\xC9 \x8A\x9F\xDF\xF7");
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Each list is in ascending order under the comparison.
TEST(Text, WordSortOrder) {
    const std::vector<std::vector<std::string>> ascending = {
        {"stem.htm", "stem-46001.5.htm", "stem-46002.25.htm"}, // hyphen passed over, '.' before digits
        {"a b", "a!", "a.", "a~", "a+", "a0", "a9", "aa"},     // punctuation, digits, letters
        {"coop", "co-op", "cop"},                              // hyphen only breaks ties
        {"cant", "can't", "cants"},                            // apostrophe alike
        {"e", "\xE9", "f"},                                    // é between e and f
        {"resume", "r\xE9sum\xE9", "resumes"},                 // accents count after letters
        {"ad", "\xE6", "af"},                                  // æ as ae
        {"abc", "ABC", "abd"},                                 // lower before upper, case after letters
        {"alice\\", "Bob\\", "carol\\"},                       // case does not lead
        {"z", "\xFE", "\xB5"},                                 // þ and µ follow z
    };
    for (const auto& list : ascending) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = 0; j < list.size(); ++j) {
                int expected = Sign(static_cast<int>(i) - static_cast<int>(j));
                EXPECT_EQ(Sign(CompareWordSort(list[i], list[j])), expected) << list[i] << " vs " << list[j];
            }
        }
    }
}

TEST(Text, LocaleComparisonIgnoresOnlyCase) {
    EXPECT_EQ(CompareTextLocale("Track.ENV", "TRACK.env"), 0);
    EXPECT_EQ(CompareTextLocale("\xC9t\xE9", "\xE9T\xC9"), 0);
    EXPECT_NE(CompareTextLocale("e", "\xE9"), 0);
    EXPECT_LT(CompareTextLocale("coop", "CO-OP"), 0);
    EXPECT_LT(CompareTextLocale("STEM.htm", "stem-46001.5.htm"), 0);

    std::vector<std::string> names = {"stem-46002.25.htm", "Bob", "stem.htm", "alice", "stem-46001.5.htm"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return CompareTextLocale(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "Bob", "stem.htm", "stem-46001.5.htm",
                                               "stem-46002.25.htm"}));
}

// The sort key must order every pair of texts exactly as the comparison does, ties included: texts made
// from letters of both cases, accented letters, ligatures, digits, hyphens, apostrophes, punctuation,
// ignored control characters and the soft hyphen, of lengths that make prefixes and equal stages common.
TEST(Text, LocaleSortKeyOrdersAsTheComparison) {
    const std::string alphabet =
        std::string("aAbBeEzZ09-'.!_ \xE9\xC9\xE6\xC6\xDF\xB2\xFE\xB5\x01\xAD\x96\x97") +
        std::string(1, '\0');
    std::uint32_t state = 13;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    std::vector<std::string> texts = {
        "",          "coop",      "co-op",     "CO-OP",     "co'op", "stem.htm", "stem-46001.5.htm",
        "Track.ENV", "TRACK.env", "\xC9t\xE9", "\xE9T\xC9", "e",     "\xE9"};
    for (int i = 0; i < 600; ++i) {
        std::string text;
        const std::size_t length = next() % 6;
        for (std::size_t j = 0; j < length; ++j) {
            text += alphabet[next() % alphabet.size()];
        }
        texts.push_back(text);
    }
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const std::string& a : texts) {
        const std::string keyA = TextLocaleSortKey(a);
        for (const std::string& b : texts) {
            const std::string keyB = TextLocaleSortKey(b);
            ASSERT_EQ(sign(keyA.compare(keyB)), sign(CompareTextLocale(a, b)))
                << "'" << a << "' and '" << b << "'";
        }
    }
}

// File listings come sorted by the locale's order, names it finds equal in byte order, whatever the names
// are made of (the common upper-case track names included).
TEST(Text, SortFileNamesGivesTheLocalesOrderThenByteOrder) {
    std::uint32_t state = 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (const std::string& alphabet :
         {std::string("AZ09.M"), std::string("az09.m"), std::string("AaZz09.-_'\xE9")}) {
        SCOPED_TRACE(alphabet);
        std::vector<std::string> names;
        for (int i = 0; i < 300; ++i) {
            std::string name;
            for (std::size_t j = 0, length = next() % 5; j < length; ++j) {
                name += alphabet[next() % alphabet.size()];
            }
            names.push_back(name);
        }
        std::vector<std::string> expected = names;
        std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
            const int order = CompareTextLocale(a, b);
            return order != 0 ? order < 0 : a < b;
        });
        SortFileNames(names);
        EXPECT_EQ(names, expected);
    }
    // Each character of the plain names weighs more than those below it in code order.
    const std::string plain = ".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (std::size_t i = 1; i < plain.size(); ++i) {
        EXPECT_LT(CompareTextLocale(plain.substr(i - 1, 1), plain.substr(i, 1)), 0) << plain[i];
    }
}

TEST(Wildcard, WindowsMaskSemantics) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.hs?", "TRACK.hs1", true},
        {"*.hs?", "track.HS3", true},
        {"*.hs?", "track.hs", true}, // a trailing ? may match nothing
        {"*.hs?", "track.hs12", false},
        {"*.hs?", "track.hs1.bak", false},
        {"*.hs2", "a.b.hs2", true},
        {"*.ENV", "track.env", true},
        {"*.ENV", "trackenv", false},
        {"*.ENV", "track.env.old", false},
        {"stem*.htm*", "stem.htm", true},
        {"stem*.htm*", "STEM-46001.5.htm", true},
        {"stem*.htm*", "stem-1.html", true},
        {"stem*.htm*", "stem.txt", false},
        {"stem*.htm*", "xstem.htm", false},
        {"*.*", "noextension", true},
        {"*.*", ".hidden", true},
        {"*", "a.b.c", true},
        {"*.", "noextension", true},
        {"*.", "a.b", false},
        {"stem*.*", "stem", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?.txt", "a.txt", true},
        {"??", "a", true},
        {"??", "abc", false},
        {"*.\xC9", "x.\xE9", true},
        {"", "a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesMask(c.mask, c.name), c.matches) << c.mask << " on " << c.name;
    }
}
