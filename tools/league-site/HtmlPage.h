#pragma once

#include <string>
#include <string_view>

namespace zvr {

// Text made safe inside HTML elements and quoted attributes.
std::string HtmlEscape(std::string_view utf8);

// A whole page in the site's look: black like the recorder's window, light text, small inline style, no
// scripts and nothing fetched from elsewhere (record pages are kept and shown as local files).
std::string HtmlDocument(const std::string& title, const std::string& body);

} // namespace zvr
