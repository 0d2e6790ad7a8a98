// The worker bodies of the script's GET, PUT, CD and CONNECT lines, each ending
// the worker and then posting the next step.
#include "script/script_workers.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "ftp/transfer_progress.h"
#include "listing/dir_list.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "local/recvuniq.h"
#include "log/log.h"
#include "operations/local_side.h"
#include "operations/transfer_steps.h"
#include "platform/text/format.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace {

// The order matters. The outcome is stored before the message goes out because the step handler
// reads it, and the worker is ended first because that handler may start the next one at once. A
// token no longer awaited is ignored, so a late message cannot revive a stopped script.
void Finish(const ScriptStepEnd& end, bool ok) {
  end.ok->store(ok);
  EndWorker();
  ui::PostMessage(main_window, WM_SCRIPTSTEP, end.token, 0);
}

// "/pub/a.txt" gives "a.txt"; a name without a slash comes back unchanged.
std::wstring AfterLastSlash(const std::wstring& name) {
  const auto slash = name.rfind(L'/');
  return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

void EnableConnectControls(bool enable) {
  ui::CommandBarSetButton(command_bar, IDC_CONNECT, enable);
  ui::CommandBarSetButton(command_bar, IDC_OPTIONS, enable);
  ui::EnableDlgItem(main_dialog, IDC_CONNECT, enable);
}

}  // namespace

void ScriptGetWorker(std::wstring remote_name, std::wstring local_name, std::wstring local_dir,
                     ScriptStepEnd end) {
  // Abort can stop the script's transfer like any other.
  SetAbortEnabled(true);
  std::wstring short_name;
  if (local_name.empty()) {
    recvuniq(local_name, short_name, AfterLastSlash(remote_name), local_dir);
  }
  LogPrint(L"Receiving %s as %s", remote_name, local_name);
  ExpectTransferFile(-1, 1, 1);
  // A file already there is only replaced by a copy that arrived whole.
  const KeepingReceive kept = ReceiveKeepingExisting(local_dir, text::Format(L"RETR %s", remote_name),
                                                     local_name, local_name);
  const int result = kept.result;
  if (result == 2) {
    // Only a file of the directory shown belongs in the list, and only once.
    LocalSideGuard guard;
    if (local_cwd == local_dir && !kept.beside) AddFileRow(main_dialog, IDC_LOCAL_FILES, local_name, L"", L"");
  }
  Finish(end, result == 2);
}

void ScriptPutWorker(std::wstring local_dir, std::wstring local_name, std::wstring remote_name,
                     ScriptStepEnd end) {
  SetAbortEnabled(true);
  LogPrint(L"Sending %s as %s", local_name, remote_name);
  const wchar_t* form = program_options.store_unique ? L"STOU %s" : L"STOR %s";
  ExpectTransferFile(-1, 1, 1);
  const int result = DoPut(ctrl_skt, local_dir, text::Format(form, remote_name), local_name,
                           program_options.TxType);
  Finish(end, result == 2);
}

void ScriptCdWorker(std::wstring directory, ScriptStepEnd end) {
  SetAbortEnabled(true);
  const int result = DoCwd(ctrl_skt, directory);
  // A refused change leaves the remote directory as it was, so only a successful one needs a new
  // listing.
  if (result == 2) DoDirList();
  Finish(end, result == 2);
}

void ScriptConnectWorker(ScriptStepEnd end) {
  LogPrint(L"Remote hostname = %s \n", session_profile.Host);
  EnableConnectControls(false);
  // Marked as connecting so that Abort drops a half-open connection.
  connecting = true;
  ctrl_skt = DoConnect(session_profile.Host);
  connecting = false;
  if (ctrl_skt == -1) {
    // Turned back on only after a failed login, so that the user can try again; on success this
    // worker leaves them disabled.
    EnableConnectControls(true);
  } else {
    DoDirList();
  }
  // The line counts as succeeded once the login has; how the listing went does not enter into it.
  Finish(end, ctrl_skt != -1);
}
