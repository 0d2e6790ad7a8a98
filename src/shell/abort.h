// The three ways the user-interface thread cuts remote work short.
#pragma once

#include "platform/ui/types.h"

// Command 2625. Does nothing at all while idle.
void AbortRemoteOperation(ui::Hwnd dialog);
// Commands 1, 1020, 2620 (disconnect and stay) and 1600, 2650 (disconnect, then
// close the main dialog).
void DisconnectSession(ui::Hwnd dialog, int command_id);
// The main dialog's close request: closes the sockets without QUIT, destroys the
// dialog, saves the options, stops a running worker and posts the quit message.
void CloseMainDialog(ui::Hwnd dialog);
