#pragma once

// The icons compiled into the Windows programs from packaging/*.ico (src/zvrmcm2r.rc; made from the SVG by
// scripts/make-icons.sh). Macros, since the resource compiler reads this file too. The lowest id is the
// program's own icon: Explorer, the Start menu's entry and the installer show it.
#define ZVR_ICON_PROGRAM 1
// The tray icon while recording, and while race reports wait to be sent.
#define ZVR_ICON_RECORDING 2
#define ZVR_ICON_REPORTS_WAIT 3
