/*
 * Compiles a mask once into a list of tokens and matches names by tracking which name positions
 * are reachable. The constructor upper-cases the mask and lets each character's neighbour decide
 * its token. Matches upper-cases the name the same way and advances a reach vector one token at a
 * time. MatchesMask builds a one-off WildcardMask for a single test.
 */
#include "platform/Wildcard.h"

#include "platform/Text.h"

#include <vector>

namespace zvr::platform {

WildcardMask::WildcardMask(const std::string& mask) : empty_(mask.empty()) {
    const std::string upper = UpperCaseAnsi(mask);
    // The whole mask "*.*" collapses to one Star token, which accepts every name.
    if (upper == "*.*") {
        tokens_.push_back({Op::Star});
        return;
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        char c = upper[i];
        char next = i + 1 < upper.size() ? upper[i + 1] : '\0';
        bool atEnd = i + 1 == upper.size();
        if (c == '*') {
            // For "*." against "A.B", the star stops at the last dot (position 1) and the dot
            // consumes it, leaving "B" unmatched. Against "AB" there is no dot, so the star runs
            // to the end and the Dot token matches the end.
            tokens_.push_back({next == '.' ? Op::StarToLastDot : Op::Star});
        } else if (c == '?') {
            tokens_.push_back({Op::Question});
        } else if (c == '.' && (atEnd || next == '?' || next == '*')) {
            tokens_.push_back({Op::Dot});
        } else {
            tokens_.push_back({Op::Literal, c});
        }
    }
}

bool WildcardMask::Matches(const std::string& name) const {
    // An empty mask matches nothing, not even an empty name, which an empty token list would
    // otherwise accept.
    if (empty_) {
        return false;
    }
    const std::string upperName = UpperCaseAnsi(name);
    const std::size_t n = upperName.size();
    const std::size_t lastDot = upperName.rfind('.');

    // reach[j]: the tokens so far can consume exactly the first j characters.
    std::vector<char> reach(n + 1, 0);
    std::vector<char> next;
    reach[0] = 1;
    for (const Token& token : tokens_) {
        next.assign(n + 1, 0);
        for (std::size_t j = 0; j <= n; ++j) {
            if (!reach[j]) {
                continue;
            }
            switch (token.op) {
            case Op::Literal:
                if (j < n && upperName[j] == token.c) {
                    next[j + 1] = 1;
                }
                break;
            case Op::Star:
                for (std::size_t k = j; k <= n; ++k) {
                    next[k] = 1;
                }
                break;
            case Op::StarToLastDot: {
                // With "A.B.C", lastDot is 3, so from j=0 the star reaches 0..3. With no dot, or
                // the last dot before j, it runs to the end.
                std::size_t limit = (lastDot != std::string::npos && lastDot >= j) ? lastDot : n;
                for (std::size_t k = j; k <= limit; ++k) {
                    next[k] = 1;
                }
                break;
            }
            case Op::Question:
                // With "*.HS?" against "A.HS", the '?' is at the end (j=4=n), so it keeps position
                // 4 and matches nothing.
                if (j < n && upperName[j] != '.') {
                    next[j + 1] = 1;
                } else {
                    next[j] = 1;
                }
                break;
            case Op::Dot:
                if (j < n && upperName[j] == '.') {
                    next[j + 1] = 1;
                } else if (j == n) {
                    next[j] = 1;
                }
                break;
            }
        }
        reach.swap(next);
    }
    return reach[n] != 0;
}

bool MatchesMask(const std::string& mask, const std::string& name) {
    return WildcardMask(mask).Matches(name);
}

} // namespace zvr::platform
