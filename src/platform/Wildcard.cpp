#include "platform/Wildcard.h"

#include "platform/Text.h"

#include <vector>

namespace zvr::platform {

namespace {

enum class Op { Literal, Star, StarToLastDot, Question, Dot };

struct Token {
    Op op;
    char c = 0;
};

std::vector<Token> Compile(const std::string& mask) {
    std::vector<Token> tokens;
    if (mask == "*.*") {
        tokens.push_back({Op::Star});
        return tokens;
    }
    for (std::size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
        bool atEnd = i + 1 == mask.size();
        if (c == '*') {
            tokens.push_back({next == '.' ? Op::StarToLastDot : Op::Star});
        } else if (c == '?') {
            tokens.push_back({Op::Question});
        } else if (c == '.' && (atEnd || next == '?' || next == '*')) {
            tokens.push_back({Op::Dot});
        } else {
            tokens.push_back({Op::Literal, c});
        }
    }
    return tokens;
}

} // namespace

bool MatchesMask(const std::string& mask, const std::string& name) {
    if (mask.empty()) {
        return false;
    }
    std::vector<Token> tokens = Compile(UpperCaseAnsi(mask));
    const std::string upperName = UpperCaseAnsi(name);
    const std::size_t n = upperName.size();
    const std::size_t lastDot = upperName.rfind('.');

    // reach[j]: the tokens so far can consume exactly the first j characters.
    std::vector<char> reach(n + 1, 0);
    reach[0] = 1;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        std::vector<char> next(n + 1, 0);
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
                std::size_t limit = (lastDot != std::string::npos && lastDot >= j) ? lastDot : n;
                for (std::size_t k = j; k <= limit; ++k) {
                    next[k] = 1;
                }
                break;
            }
            case Op::Question:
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

} // namespace zvr::platform
