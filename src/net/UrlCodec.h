#pragma once

#include <functional>
#include <string>

namespace zvr {

class TUrlCodec;

using TOnErrorEvent =
    std::function<void(TUrlCodec& sender, const std::string& operation, const std::string& errMsg)>;

// URL encoding of request data given as text: letters and digits stay, a
// blank becomes "+", every other byte "%" and two lower-case hex digits.
class TUrlCodec {
  public:
    std::string InputString;
    TOnErrorEvent OnError;

    // The encoded InputString. Should encoding fail, OnError hears of it with
    // "Error during encode" and the text comes back unchanged.
    std::string Encode();
};

} // namespace zvr
