// The main window of class "CORVANE": it only forwards to the main dialog.
#pragma once

#include "platform/ui/types.h"

ui::LResult MainWndProc(ui::Hwnd window, unsigned msg, ui::WParam wparam, ui::LParam lparam);
// Creates the main dialog from template 102 or 202 (WM_CREATEMAINDLG), then starts
// the command-line script or the Auto Connect. Returns false when the dialog
// could not be created (the program then ends).
bool CreateMainDialog(ui::Hwnd window);
// Starts the help program with the contents page.
void StartHelp();
