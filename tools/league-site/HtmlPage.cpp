/*
 * Builds the site's HTML: an escaper for text and a page wrapper with the site's inline style.
 */
#include "league-site/HtmlPage.h"

namespace zvr {

// Works byte by byte, so multi-byte UTF-8 passes through unchanged, because none of its bytes is
// below 0x80. For example, "a<b" becomes "a&lt;b".
std::string HtmlEscape(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only the title is escaped here. The body goes in as given, so callers must escape any text in it
// themselves.
std::string HtmlDocument(const std::string& title, const std::string& body) {
    // The policy travels inside the page: record pages are shown from local files, without our headers.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
           "'unsafe-inline'\">\n"
           "<title>" +
           HtmlEscape(title) +
           "</title>\n<style>\n"
           "body{background:#000;color:#ddd;font:13px Arial,Helvetica,sans-serif;margin:12px}\n"
           "h1{color:#0f0;font-size:18px;margin:0 0 8px}h2{color:#ff0;font-size:14px;margin:14px 0 6px}\n"
           "a{color:#6cf}table{border-collapse:collapse;margin:4px 0}\n"
           "th,td{border:1px solid #444;padding:2px 8px;text-align:left}th{background:#222;color:#ff0}\n"
           "td.num{text-align:right}.note{color:#999}.good{color:#0f0}.bad{color:#f44}\n"
           "</style></head>\n<body>\n" +
           body + "\n</body></html>\n";
}

} // namespace zvr
