#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zvr {

// Input the site cannot take: it answers with an error page (400) and stores nothing.
class BadRequest : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The key=value pairs of a query as the recorder sends them: joined with "&", every value the base64 text
// of its value, not escaped further, so "+", "/", "=" and (in long values) CR LF arrive as they are.
// Values hold the decoded bytes (the recorder's ANSI text).
class SiteQuery {
  public:
    // A POST body. Strict, as the recorder always sends it: every pair has a key and "=", no key comes
    // twice and every value is well-formed base64 (line breaks aside). Anything else throws BadRequest.
    static SiteQuery FromBody(std::string_view body);

    // The query part of a request target ("/member?NM=...&PW=..."), as a browser passes an address on:
    // percent escapes are undone (a browser may have added some) but "+" stays a "+". With base64 the
    // values are decoded leniently (stray characters skipped); without, they are kept as sent. A key
    // that comes twice keeps its first value.
    static SiteQuery FromTarget(std::string_view target, bool base64);

    bool Has(const std::string& key) const;
    // The value; throws BadRequest naming the key when it is missing.
    const std::string& Value(const std::string& key) const;
    std::optional<std::string> Optional(const std::string& key) const;
    // The value, or empty when missing.
    std::string ValueOr(const std::string& key, const std::string& fallback = {}) const;

    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return pairs_; }

  private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

// Base64 as the recorder writes it: the standard alphabet, "=" padding, line breaks anywhere (it breaks
// lines after 76 characters). Nothing when the text is not such base64.
std::optional<std::string> DecodeStrictBase64(std::string_view text);

} // namespace zvr
