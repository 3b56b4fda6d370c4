/*
 * Finds a compiled-in page file by exact name, scanning linearly; nullptr when absent.
 */
#include "ui/web/PageAssets.h"

namespace zvr {

const PageAsset* FindPageAsset(std::string_view name) {
    for (const PageAsset& asset : PageAssets()) {
        if (asset.name == name) {
            return &asset;
        }
    }
    return nullptr;
}

} // namespace zvr
