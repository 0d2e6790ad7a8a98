// The main dialog's Options command (IDC_OPTIONS).
#pragma once

#include "platform/ui/types.h"

// Notes Sort by Name, shows the Options dialog over the main dialog, re-sets the
// transfer-type radio buttons (CMD_SHOW_TXTYPE) and sorts both file lists by name
// when Sort by Name has just been switched on.
void RunOptionsCommand(ui::Hwnd main_dialog);
