// The way out every one of our modal dialogs shares: Cancel (also Escape) and
// the close box end it with 0.
#pragma once

#include "platform/ui/ui.h"

// Ends dlg with 0 when msg is Cancel's command or the close box; says whether
// it did. A dialog procedure calls it before its own cases.
bool EndOnCancelOrClose(ui::Hwnd dlg, unsigned msg, ui::WParam wparam);
