#pragma once

#include <string>
#include <vector>

namespace zvr::platform {

// Upper-casing by the ASCII rule: only a..z change. Used wherever the program
// compares rider names, so accented letters keep their case.
std::string UpperCaseAscii(std::string text);

// Upper-casing of every Windows-1252 letter that has a capital (a..z, the
// accented letters, š œ ž ÿ). This is how file names and INI keys are matched
// without regard to case.
std::string UpperCaseAnsi(std::string text);

// Windows' "word sort" in a Western locale, on ANSI text. Results <0, 0, >0.
//
// Characters are compared in stages; a later stage counts only when all
// earlier ones tie:
//   1. Base characters. Hyphens and apostrophes are passed over here, and
//      control characters and the soft hyphen are ignored entirely.
//      Punctuation and symbols sort before digits, digits before letters
//      (so "stem.htm" < "stem-46001.5.htm" < "stem-46002.25.htm").
//      Accented letters count as their base letter (é as e, Ø as O, š as s),
//      the ligatures æ œ ß as the two letters ae, oe, ss, the superscripts
//      ¹ ² ³ as their digits; þ and µ follow z.
//   2. Accents: the plain letter before its accented forms.
//   3. Letter case: lower case before upper case.
//   4. The hyphens and apostrophes passed over in stage 1: "coop" < "co-op".
int CompareWordSort(const std::string& a, const std::string& b);

// The same collation with stage 3 left out: the case-insensitive,
// locale-aware comparison that file listings are sorted by.
int CompareTextLocale(const std::string& a, const std::string& b);

// A key whose byte order (std::string's <) is CompareTextLocale's order, equal keys for texts it finds
// equal: sorting many texts by their keys compares each text's characters once. Texts are taken to be
// shorter than 4 GiB.
std::string TextLocaleSortKey(const std::string& text);

// The order file listings come in: CompareTextLocale's, names it finds equal in byte order.
void SortFileNames(std::vector<std::string>& names);

} // namespace zvr::platform
