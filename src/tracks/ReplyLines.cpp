/*
 * Splits a reply body into lines at CR LF, a lone CR or a lone LF.
 */
#include "tracks/ReplyLines.h"

namespace zvr {

std::vector<std::string> SplitReplyLines(const std::string& body) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(body.substr(start, i - start));
        // CR LF is consumed as one break, so "a\r\nb\n" gives "a", "b", while "a\n\nb" keeps its
        // empty middle line.
        i += (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < body.size()) {
        lines.push_back(body.substr(start));
    }
    return lines;
}

} // namespace zvr
