// The three ways the user-interface thread cuts remote work short.
#pragma once

#include "ftp/transfer.h"
#include "platform/ui/types.h"

// Command 2625. Does nothing at all while idle.
void AbortRemoteOperation(ui::Hwnd dialog);
// Commands 1, 1020, 2620 (disconnect and stay) and 1600, 2650 (disconnect, then
// close the main dialog).
void DisconnectSession(ui::Hwnd dialog, int command_id);
// Shared by both after the worker is stopped: a transfer cut short has its data
// connection closed, the server's abort reply read and its files closed; the
// listener is closed. Returns which transfer files were open.
TransferFilesClosed EndCutTransfer();
// Says QUIT on the control connection, if there is one, and closes it.
void QuitControlConnection();
// The main dialog's close request: closes the sockets without QUIT, destroys the
// dialog, saves the options, stops a running worker and posts the quit message.
void CloseMainDialog(ui::Hwnd dialog);
