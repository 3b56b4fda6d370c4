/*
 * Reads a request's key/value pairs in one of two ways. A POST body is parsed strictly, and any
 * malformed field throws BadRequest. A request target's query is parsed leniently, and whatever
 * cannot be used is skipped. Both split on "&" with ForEachPair and keep the pairs in arrival
 * order; lookups scan that list, and the first match wins.
 */
#include "league-site/SiteQuery.h"

#include "league-site/SiteBase64.h"

namespace zvr {

namespace {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// An escape is undone only when "%" is followed by two hex digits; anything else, including "+"
// and a lone "%", is copied as it is.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

template <typename Fn> void ForEachPair(std::string_view text, Fn fn) {
    std::size_t start = 0;
    // Because the loop also runs when start equals the size, a trailing "&" or a "&&" yields an
    // empty pair, which FromBody rejects and FromTarget skips.
    while (start <= text.size()) {
        std::size_t end = text.find('&', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        fn(text.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

std::optional<std::string> DecodeStrictBase64(std::string_view text) {
    std::string compact;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            compact += c;
        }
    }
    // Line breaks are removed before the length check, so the recorder's broken lines still count
    // as one text; an empty text passes and decodes to an empty string.
    if (compact.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    // At most two trailing "=" count as padding; a "=" anywhere else fails the alphabet check
    // below.
    while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i + padding < compact.size(); ++i) {
        if (!IsBase64Char(compact[i])) {
            return std::nullopt;
        }
    }
    // The text is already checked, so the lenient decoder here only skips the padding.
    return SiteDecodeBase64(compact);
}

SiteQuery SiteQuery::FromBody(std::string_view body) {
    SiteQuery query;
    if (body.empty()) {
        return query;
    }
    ForEachPair(body, [&](std::string_view pair) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            throw BadRequest("A field without a key or \"=\"");
        }
        const std::string key(pair.substr(0, equals));
        if (query.Has(key)) {
            throw BadRequest("Field " + key + " sent twice");
        }
        const auto value = DecodeStrictBase64(pair.substr(equals + 1));
        if (!value) {
            throw BadRequest("Field " + key + " is not base64");
        }
        query.pairs_.emplace_back(key, *value);
    });
    return query;
}

SiteQuery SiteQuery::FromTarget(std::string_view target, bool base64) {
    SiteQuery query;
    const std::size_t mark = target.find('?');
    if (mark == std::string_view::npos || mark + 1 == target.size()) {
        return query;
    }
    ForEachPair(target.substr(mark + 1), [&](std::string_view pair) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) {
            // A pair without "=" or without a key is dropped without an error.
            return;
        }
        const std::string key = PercentDecoded(pair.substr(0, equals));
        if (query.Has(key)) {
            return;
        }
        const std::string value = PercentDecoded(pair.substr(equals + 1));
        query.pairs_.emplace_back(key, base64 ? SiteDecodeBase64(value) : value);
    });
    return query;
}

bool SiteQuery::Has(const std::string& key) const {
    for (const auto& pair : pairs_) {
        if (pair.first == key) {
            return true;
        }
    }
    return false;
}

const std::string& SiteQuery::Value(const std::string& key) const {
    for (const auto& pair : pairs_) {
        if (pair.first == key) {
            return pair.second;
        }
    }
    throw BadRequest("Field " + key + " is missing");
}

std::optional<std::string> SiteQuery::Optional(const std::string& key) const {
    if (!Has(key)) {
        return std::nullopt;
    }
    // Has and Value each scan the list; Value cannot throw here, because Has has just found the
    // key.
    return Value(key);
}

std::string SiteQuery::ValueOr(const std::string& key, const std::string& fallback) const {
    return Has(key) ? Value(key) : fallback;
}

} // namespace zvr
