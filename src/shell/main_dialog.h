// The main dialog: every control of the two-pane file manager and the command
// dispatcher.
#pragma once

#include <string>

#include "platform/ui/types.h"
#include "resources/ids.h"

ui::LResult MainDlgProc(ui::Hwnd dialog, unsigned msg, ui::WParam wparam, ui::LParam lparam);
void SetupMainDialog(ui::Hwnd dialog);
