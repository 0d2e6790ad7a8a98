// The Abort command: stops the worker, reads the abort reply of a transfer cut
// short and, when the worker was connecting, drops the half-open connection.
#include "shell/abort.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "log/log.h"
#include "operations/partial_file.h"
#include "operations/remote_ops.h"
#include "platform/ui/ui.h"
#include "script/script.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "shell/main_dialog.h"
#include "state/app.h"

TransferFilesClosed EndCutTransfer() {
  ReplyWaitBound bound(kCutShortReplyBoundMs);
  TransferFilesClosed files;
  if (data_skt != -1) {
    data_skt = CloseSocket(data_skt);
    LogText(L"Waiting for Abort Response message. (550)\n");
    ReadAbortReply(ctrl_skt);
    files = CloseTransferFiles();
  } else {
    // A command stopped in its reply wait: its reply must not answer the next.
    ReadPendingReply(ctrl_skt);
  }
  // A file that was to replace an existing one: the old one stays.
  DiscardCutPartialFile();
  abort_requested = true;
  in_command = 0;
  if (listen_skt != -1) listen_skt = CloseSocket(listen_skt);
  return files;
}

void QuitControlConnection() {
  if (ctrl_skt == -1) return;
  ReplyWaitBound bound(kCutShortReplyBoundMs);
  if (!control_closed) SendCommandF(ctrl_skt, L"QUIT");
  ctrl_skt = CloseSocket(ctrl_skt);
  control_closed = false;
}

void EndSessionClosedByServer() {
  if (!control_closed) return;
  if (data_skt != -1) data_skt = CloseSocket(data_skt);
  if (listen_skt != -1) listen_skt = CloseSocket(listen_skt);
  if (ctrl_skt != -1) ctrl_skt = CloseSocket(ctrl_skt);
  control_closed = false;
  connected = false;
  ShowConnectedState(false);
  DoDirList();
  if (main_window != ui::kNoWindow) ui::SetWindowText(main_window, L"Corvane");
}

void AbortRemoteOperation(ui::Hwnd dialog) {
  if (!IsBusy()) return;
  LogText(L"Aborting Remote thread\n");
  LogText(L"WARNING: If the abort fails you may have to close/exit");
  EndWorkerThreadNow();
  ScriptWorkerStopped(L"the operation was aborted");
  ShowIdleLayout();
  SetBusy(false);
  // The stopped worker never reached EndWorker, which would have done this.
  SetAbortEnabled(false);
  const TransferFilesClosed files = EndCutTransfer();
  if (connecting) {
    QuitControlConnection();
    connected = false;
    LogText(L"Remote Connection Aborted\n");
    connecting = false;
    in_command = 0;
    ShowConnectedState(false);
    if (main_window != ui::kNoWindow) ui::SetWindowText(main_window, L"Corvane");
    last_reply_code = 0;
  } else {
    LogText(L"Remote Operation Aborted\n");
    if (control_closed) {
      EndSessionClosedByServer();
    } else if (files.send_was_open) {
      // The re-listing waits on the server: a worker does it, not this thread.
      StartWorker(RemoteRefresh, dialog, ui::MakeWParam(IDC_REMOTE_PATTERN, 0));
    }
  }
  if (files.receive_was_open) ListLocalDirectory(local_cwd);
}
