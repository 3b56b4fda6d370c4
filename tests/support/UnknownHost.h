#pragma once

#include <string>
#include <string_view>

namespace zvr::test {

// A host name that no resolver answers and that none is ever asked about: its first label is 64 letters,
// one past the longest a name may have, so the C library (and Wine's look-up, which calls it) refuses the
// name before a query leaves the machine. A failed look-up is then the same on every machine, with or
// without a network or a resolver that answers. The tag keeps two such names apart.
inline std::string UnknownHost(std::string_view tag = "no-such-host") {
    return std::string(64, 'x') + "." + std::string(tag) + ".invalid";
}

} // namespace zvr::test
