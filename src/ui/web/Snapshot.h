#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace zvr {

class Desktop;
class TControl;
class TWebBrowser;

// What the desktop shows, as the page receives it (docs/ui-protocol.md),
// without the version, which the desktop adds when it publishes. Texts go
// out as UTF-8. Owner-drawn lists are painted while the snapshot is taken,
// so this runs on the GUI thread.
nlohmann::json BuildSnapshot(Desktop& desktop);

nlohmann::json ControlSnapshot(const Desktop& desktop, TControl& control);
nlohmann::json FontSnapshot(const TFont& font);
nlohmann::json CanvasOpSnapshot(const TCanvasOp& op);

// What a browser control's frame loads: web addresses as they are, local
// files inside the desktop's LocalRoot under LocalBase, anything else
// "about:blank".
std::string BrowserSource(const Desktop& desktop, const std::string& location);

} // namespace zvr
