#pragma once

#include <span>
#include <string_view>

namespace zvr {

// A file of the window's page (HTML, CSS, JavaScript), compiled into the
// program so that it needs nothing beside its executable.
struct PageAsset {
    std::string_view name; // "index.html", "app.js", ...
    std::string_view contentType;
    std::string_view body;
};

// Every file of the page; defined by a source generated at build time from
// the files in ui/web/page/.
std::span<const PageAsset> PageAssets();

// The asset called name, or nullptr.
const PageAsset* FindPageAsset(std::string_view name);

} // namespace zvr
