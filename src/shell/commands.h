// The main dialog's command table.
#pragma once

#include "platform/ui/types.h"

// Carries out one WM_COMMAND of the main dialog. Returns true when handled; an
// unknown command gets default processing and its result.
ui::LResult DispatchMainCommand(ui::Hwnd dialog, ui::WParam command_word, ui::LParam lparam);
// The transfer-type radio buttons from the TxType option.
void ShowTransferType(ui::Hwnd dialog);
