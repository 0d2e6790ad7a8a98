// The main dialog's command table: connected-only rules, the busy message and
// the dispatch of every command id to its operation.
#include "shell/commands.h"

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "log/debug_window.h"
#include "log/log.h"
#include "operations/local_ops.h"
#include "operations/receive.h"
#include "operations/remote_ops.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "platform/ui/ui.h"
#include "script/script.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "settings/options_command.h"
#include "shell/abort.h"
#include "shell/about.h"
#include "shell/main_dialog.h"
#include "shell/main_window.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

constexpr std::wstring_view kBusyMessage = L"Currently busy with another remote operation ...\n";

// Which side a transfer command acts on.
struct TransferSide {
  int file_list;
  int dir_list;
  std::wstring_view question;
  WorkerBody tree_body;
  WorkerBody files_body;
};

// Send and Receive: the start rules of StartWorker with the
// directory question between setting busy and starting the thread.
void StartTransfer(ui::Hwnd dialog, ui::WParam command_word, const TransferSide& side) {
  if (!connected) return;
  if (IsBusy()) {
    LogPrint(kBusyMessage);
    return;
  }
  worker_context.window = main_dialog;
  worker_context.command = command_word;
  const OperationGeneration operation = BeginBusyOperation();
  int file_rows = ui::ListViewSelCount(dialog, side.file_list);
  int dir_entries = ui::ListBoxSelCount(dialog, side.dir_list);
  if (dir_entries > 0 && file_rows == 0) {
    int answer = ui::MessageBox(main_dialog, side.question, L"Corvane", ui::MB_YESNO);
    // The question pumps the loop: meanwhile the dialog may have been closed,
    // or Disconnect (from the command bar) may have ended this operation and
    // another one begun. A late answer applies to nothing and leaves the busy
    // state of whatever runs now alone.
    if (!IsCurrentOperation(operation)) {
      LogText(L"The question was answered after its operation had ended: nothing is done\n");
      return;
    }
    if (answer != ui::IDYES || main_dialog == ui::kNoWindow || !ui::IsWindow(dialog)) {
      EndBusyOperation(operation);
      return;
    }
    transfer_totals = TransferTotals{};
    dirs_created = 0;
    StartWorkerThread(side.tree_body);
    return;
  }
  StartWorkerThread(side.files_body);
}

// The transfer-type radio buttons and their type characters.
struct TypeButton {
  int id;
  wchar_t type;
};
constexpr TypeButton kTypeButtons[] = {
    {IDC_TYPE_ASCII, L'A'}, {IDC_TYPE_BINARY, L'I'}, {IDC_TYPE_L8, L'L'}};

void ChooseTransferType(ui::Hwnd dialog, int id) {
  for (const TypeButton& b : kTypeButtons) {
    if (b.id == id) program_options.TxType = b.type;
  }
  for (const TypeButton& b : kTypeButtons) ui::CheckDlgButton(dialog, b.id, b.id == id ? 1 : 0);
}

// A remote command that runs only while connected.
ui::LResult StartRemote(ui::Hwnd dialog, WorkerBody body, ui::WParam command_word) {
  if (connected) StartWorker(std::move(body), dialog, command_word);
  return true;
}

}  // namespace

void ShowTransferType(ui::Hwnd dialog) {
  for (const TypeButton& b : kTypeButtons) {
    ui::CheckDlgButton(dialog, b.id, program_options.TxType == b.type ? 1 : 0);
  }
}

ui::LResult DispatchMainCommand(ui::Hwnd dialog, ui::WParam command_word, ui::LParam lparam) {
  const int id = static_cast<int>(ui::LoWord(command_word));
  const unsigned code = ui::HiWord(command_word);
  switch (id) {
    case CMD_OK_ADORNMENT:
    case CMD_DISCONNECT_ALT:
    case IDC_DISCONNECT:
    case CMD_MENU_CLOSE:
    case IDC_CLOSE:
      // For these two the sequence itself sends the close request.
      DisconnectSession(dialog, id);
      return true;
    case CMD_MENU_ABOUT:
    case IDC_ABOUT:
      ShowAbout();
      return true;
    case CMD_MENU_LOG:
      OpenDebugWindow();
      return true;
    case CMD_MENU_CONTENTS:
      StartHelp();
      return true;
    case IDC_CONNECT:
      // Not even the connected rule: the worker answers "Already connected".
      StartWorker(ConnectWorker, dialog, command_word);
      return true;
    case IDC_ABORT:
      AbortRemoteOperation(dialog);
      return true;
    case IDC_OPTIONS:
      RunOptionsCommand(dialog);
      return true;
    case CMD_MENU_SCRIPT:
      ChooseScript(dialog);
      return true;
    case IDC_TYPE_ASCII:
    case IDC_TYPE_BINARY:
    case IDC_TYPE_L8:
      ChooseTransferType(dialog, id);
      return true;
    case CMD_SHOW_TXTYPE:
      ShowTransferType(dialog);
      return true;
    case IDC_LOCAL_DIRS:
      if (code != ui::LBN_DBLCLK) return false;
      LocalChDir();
      return true;
    case IDC_LOCAL_CHDIR:
      LocalChDir();
      return true;
    case IDC_LOCAL_MKDIR:
      LocalMkDir();
      return true;
    case IDC_LOCAL_RMDIR:
      LocalRmDir();
      return true;
    case IDC_LOCAL_VIEW:
      LocalView();
      return true;
    case IDC_LOCAL_RENAME:
      LocalRename();
      return true;
    case IDC_LOCAL_DELETE:
      LocalDelete();
      return true;
    case IDC_LOCAL_PATTERN:
      if (code == ui::EN_KILLFOCUS && ui::EditGetModified(dialog, IDC_LOCAL_PATTERN)) {
        ListLocalDirectory(local_cwd);
      }
      return true;
    case IDC_REMOTE_PATTERN:
      if (connected && code == ui::EN_KILLFOCUS && ui::EditGetModified(dialog, IDC_REMOTE_PATTERN)) {
        StartWorker(RemoteRefresh, dialog, command_word);
      }
      return true;
    case IDC_REMOTE_DIRS:
      if (code != ui::LBN_DBLCLK && code != ui::LBN_SELCANCEL) return false;
      if (!connected) return true;
      if (code == ui::LBN_SELCANCEL) LogText(L"Selection canceled.");
      StartWorker(RemoteChDir, dialog, command_word);
      return true;
    case IDC_REMOTE_CHDIR:
      return StartRemote(dialog, RemoteChDir, command_word);
    case IDC_REMOTE_MKDIR:
      return StartRemote(dialog, RemoteMkDir, command_word);
    case IDC_REMOTE_RMDIR:
      return StartRemote(dialog, RemoteRmDir, command_word);
    case IDC_REMOTE_VIEW:
      return StartRemote(dialog, RemoteView, command_word);
    case IDC_REMOTE_RENAME:
      return StartRemote(dialog, RemoteRename, command_word);
    case IDC_REMOTE_DELETE:
      return StartRemote(dialog, RemoteDelete, command_word);
    case IDC_SEND:
      StartTransfer(dialog, command_word,
                    {IDC_LOCAL_FILES, IDC_LOCAL_DIRS, L"Send the directory and its contents?",
                     SendTree, SendSelectedFiles});
      return true;
    case IDC_RECEIVE:
      StartTransfer(dialog, command_word,
                    {IDC_REMOTE_FILES, IDC_REMOTE_DIRS, L"Receive the directory and its contents?",
                     ReceiveTree, ReceiveSelectedFiles});
      return true;
    default:
      return ui::DefWindowProc(dialog, ui::WM_COMMAND, command_word, lparam);
  }
}
