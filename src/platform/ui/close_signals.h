// SIGINT, SIGTERM and SIGHUP as a close request: the program closes the way
// its main window's close does (options saved, temporary files removed, exit
// status 0). A second such signal while closing ends the process at once.
#pragma once

namespace ui {

// Installs the handlers (once, from main before the message loop runs).
void CloseOnSignals();

}  // namespace ui
