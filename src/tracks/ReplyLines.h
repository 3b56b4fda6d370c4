#pragma once

#include <string>
#include <vector>

namespace zvr {

// The lines of a site answer's body: split at CR LF, CR or LF; a final line break adds no empty line and an
// empty body has no lines.
std::vector<std::string> SplitReplyLines(const std::string& body);

} // namespace zvr
