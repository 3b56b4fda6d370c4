#pragma once

#include <string>
#include <vector>

namespace zvr::platform {

// Whether a file name matches a wildcard mask the way Windows' file
// enumeration decides it, without regard to letter case (UpperCaseAnsi):
//   *   any run of characters; "*.*" alone matches every name.
//   *.  (a star before a dot) does not run past the name's last dot, so
//       "*." matches only names without an extension.
//   ?   one character, but at the end of the name or at a dot it may also
//       match nothing: "*.hs?" matches "a.hs1" and "a.hs", not "a.hs12".
//   .   before a '?', a '*' or the end of the mask, matches a dot or the end
//       of the name: "stem*.*" also matches "stem".
// Short (8.3) aliases are not considered.
bool MatchesMask(const std::string& mask, const std::string& name);

// The same test with the mask read once, for matching many names against it.
class WildcardMask {
  public:
    explicit WildcardMask(const std::string& mask);
    bool Matches(const std::string& name) const;

  private:
    enum class Op : unsigned char { Literal, Star, StarToLastDot, Question, Dot };
    struct Token {
        Op op;
        char c = 0;
    };

    bool empty_;
    std::vector<Token> tokens_;
};

} // namespace zvr::platform
