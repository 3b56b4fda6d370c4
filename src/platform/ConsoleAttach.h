#pragma once

namespace zvr::platform {

// A Windows program of the GUI subsystem starts without a console, so one started from the Start menu
// shows none. Started from a terminal, it borrows the terminal's console for standard output and error,
// so the page's address still reaches whoever started it; output already led somewhere (a pipe, a
// file) stays where it goes. Elsewhere a program always has its terminal: nothing to do.
void UseParentConsole();

} // namespace zvr::platform
