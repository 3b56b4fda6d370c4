#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/Canvas.h"
#include "ui/Graphics.h"

namespace zvr {

class Desktop;
class TControl;
class TCustomListBox;
class TWebBrowser;

// What the desktop shows, as the page receives it (docs/ui-protocol.md),
// without the version, which the desktop adds when it publishes. Texts go
// out as UTF-8. Owner-drawn lists are painted while the snapshot is taken,
// so this runs on the GUI thread.
nlohmann::json BuildSnapshot(Desktop& desktop);

// Gives a list's entries as the snapshot shows them; own is the list's
// snapshot without them. The publisher answers from what it painted before
// while the list has not changed.
using ListItemsSource = std::function<nlohmann::json(TCustomListBox& list, const nlohmann::json& own)>;
nlohmann::json BuildSnapshot(Desktop& desktop, const ListItemsSource& items);
// Paints an owner-drawn list.
nlohmann::json ListItemsSnapshot(TCustomListBox& list);
// One entry of a list; painted is what it drew when the list is owner-drawn, else null.
nlohmann::json ListItemSnapshot(TCustomListBox& list, int index, const std::vector<TCanvasOp>* painted);

nlohmann::json ControlSnapshot(const Desktop& desktop, TControl& control);
nlohmann::json FontSnapshot(const TFont& font);
nlohmann::json CanvasOpSnapshot(const TCanvasOp& op);

// What a browser control's frame loads: web addresses as they are, local
// files inside the desktop's LocalRoot under LocalBase, anything else
// "about:blank". The location is program text (ANSI), LocalRoot a host
// folder (UTF-8).
std::string BrowserSource(const Desktop& desktop, const std::string& location);

} // namespace zvr
