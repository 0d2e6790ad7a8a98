// The Disconnect sequence (Disconnect, the OK adornment and Close) and the main
// dialog's close.
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "log/log.h"
#include "platform/threads/threads.h"
#include "platform/ui/platform.h"
#include "platform/ui/ui.h"
#include "script/script.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "settings/options.h"
#include "shell/abort.h"
#include "shell/main_dialog.h"
#include "state/app.h"
#include "state/program_options.h"
#include "shell/main_window_place.h"

namespace {

bool ClosesProgram(int command_id) { return command_id == CMD_MENU_CLOSE || command_id == IDC_CLOSE; }

}  // namespace

void DisconnectSession(ui::Hwnd dialog, int command_id) {
  abort_requested = true;
  if (IsBusy()) {
    LogText(L"Aborting thread before closing/exiting\n");
    EndWorkerThreadNow();
    ScriptWorkerStopped(ClosesProgram(command_id) ? L"the program is closing" : L"disconnected",
                        ClosesProgram(command_id));
    ShowIdleLayout();
    SetBusy(false);
    in_command = 0;
    // A stopped Connect worker never clears this; a later Abort would take
    // the connection for a half-open one.
    connecting = false;
  }
  const TransferFilesClosed files = EndCutTransfer();
  QuitControlConnection();
  connected = false;
  in_command = 0;
  if (ClosesProgram(command_id)) {
    if (dialog != ui::kNoWindow) ui::SendMessage(dialog, ui::WM_CLOSE);
    // The dialog is gone: the rest of the sequence has nothing to act on.
    if (main_dialog == ui::kNoWindow) return;
  } else {
    ShowConnectedState(false);
    DoDirList();
  }
  if (files.receive_was_open) ListLocalDirectory(local_cwd);
  if (main_window != ui::kNoWindow) ui::SetWindowText(main_window, L"Corvane");
}

void CloseMainDialog(ui::Hwnd dialog) {
  // The worker is stopped before its sockets are closed under it: a stopped
  // worker leaves them as they stood, while a running one could still be using
  // a descriptor number that a close hands back to the system.
  if (IsBusy()) {
    LogText(L"Killing active thread ... \n");
    EndWorkerThreadNow();
    ScriptWorkerStopped(L"the program is closing", true);
    ShowIdleLayout();
    SetBusy(false);
  }
  // A worker that has ended its work may still be finishing its thread: it is
  // joined here, so no thread outlives the program's end.
  threads::StopWorker();
  if (data_skt != -1) data_skt = CloseSocket(data_skt);
  if (listen_skt != -1) listen_skt = CloseSocket(listen_skt);
  if (ctrl_skt != -1) ctrl_skt = CloseSocket(ctrl_skt);
  if (dialog != ui::kNoWindow) ui::DestroyWindow(dialog);
  main_dialog = ui::kNoWindow;
  ui::SetWellKnownWindow("main_dialog", ui::kNoWindow);
  SaveOptions();
  SaveMainWindowPlace();
  ui::PostQuitMessage(0);
  // busy_lock is not deleted: it lives until the process ends, so queued input
  // that still arrives finds a valid lock.
}
