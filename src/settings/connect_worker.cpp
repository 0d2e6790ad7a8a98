// The Connect command's worker: the connection dialog, the login, the initial
// directory and the first remote listing.
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "listing/dir_list.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

std::atomic<bool> connecting{false};

namespace {

void EnableConnectControls(bool enable) {
  ui::Hwnd bar = command_bar;
  ui::CommandBarSetButton(bar, IDC_CONNECT, enable);
  ui::CommandBarSetButton(bar, IDC_OPTIONS, enable);
  ui::EnableDlgItem(main_dialog, IDC_CONNECT, enable);
}

}  // namespace

void ConnectWorker() {
  connecting = true;
  ui::SetDlgItemText(main_dialog, IDC_STATUS_OPERATION, L"");
  if (ctrl_skt != -1) {
    ui::SetDlgItemText(main_dialog, IDC_STATUS_TOP, L"Already connected");
  } else {
    EnableConnectControls(false);
    ui::Hwnd owner = large_screen ? worker_context.window : main_window;
    ui::LResult result = RunHostDialog(owner);
    if (result == 1) {
      SetAbortEnabled(true);
      ctrl_skt = DoConnect(session_profile.Host);
      if (ctrl_skt == -1) {
        EnableConnectControls(true);
      } else if (!session_profile.Dir.empty()) {
        DoCwd(ctrl_skt, session_profile.Dir);
      }
      if (ui::LoWord(worker_context.command) == IDC_CONNECT) DoDirList();
    } else if (result != 0 && !connected) {
      // The dialog could not be shown: leave the not-connected state as it was.
      ShowConnectedState(false);
    }
  }
  SetBusy(false);
  connecting = false;
  EndWorker();
}
