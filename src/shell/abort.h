// The three ways the user-interface thread cuts remote work short.
#pragma once

#include "ftp/transfer.h"
#include "platform/ui/types.h"

// IDC_ABORT. Does nothing at all while idle.
void AbortRemoteOperation(ui::Hwnd dialog);
// CMD_OK_ADORNMENT, CMD_DISCONNECT_ALT, IDC_DISCONNECT (disconnect and stay) and
// CMD_MENU_CLOSE, IDC_CLOSE (disconnect, then close the main dialog).
void DisconnectSession(ui::Hwnd dialog, int command_id);
// Shared by both after the worker is stopped: a transfer cut short has its data
// connection closed, the server's abort reply read and its files closed; the
// listener is closed. Returns which transfer files were open.
TransferFilesClosed EndCutTransfer();
// Says QUIT on the control connection, if there is one, and closes it; a
// connection the server has closed is closed without QUIT.
void QuitControlConnection();
// The server has closed the control connection: the session ends as Disconnect
// ends it (no QUIT): the sockets closed, the not-connected buttons, the remote
// side emptied, the title "Corvane". Does nothing otherwise. Runs at the end of
// a worker, or on the user-interface thread after the worker has stopped.
void EndSessionClosedByServer();
// How long each step of the Abort and Disconnect sequences that waits on the
// server (the abort or pending reply, then QUIT) may wait in all: the window
// answers again soon whatever the server does. A reply that comes later is
// read as a late reply before the next command.
constexpr int kCutShortReplyBoundMs = 400;
// The main dialog's close request: closes the sockets without QUIT, destroys the
// dialog, saves the options, stops a running worker and posts the quit message.
void CloseMainDialog(ui::Hwnd dialog);
