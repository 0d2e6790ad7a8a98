// The Connect command: the connection dialog (DLG_HOST), the firewall dialog
// (DLG_GATEWAY) and the worker that logs in and lists the remote side.
#pragma once

#include <atomic>
#include <string>

#include "platform/ui/types.h"

// True while ConnectWorker runs; read by the Abort command on the user-interface
// thread.
extern std::atomic<bool> connecting;

// The body of the Connect command's worker thread (reads WorkerContext).
void ConnectWorker();

// Resets the session record, loads the named session and shows it in the
// connection dialog's controls.
void ShowSessionInDialog(ui::Hwnd dialog, const std::wstring& name);

// The two dialogs, shown modally over owner. RunHostDialog returns 1 for Connect,
// 0 for Cancel (-1 when it could not be shown); RunGatewayDialog 1 for Ok, 0 for
// Cancel.
ui::LResult RunHostDialog(ui::Hwnd owner);
ui::LResult RunGatewayDialog(ui::Hwnd owner);
