// The main dialog's procedure and its set-up.
#include "shell/main_dialog.h"

#include "listing/dir_list.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "log/debug_window.h"
#include "log/log.h"
#include "platform/ui/ui.h"
#include "services/busy.h"
#include "settings/options.h"
#include "shell/abort.h"
#include "shell/commands.h"
#include "shell/keep_alive.h"
#include "shell/pane_drop.h"
#include "shell/scroll.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

constexpr int kPatternLimit = 50;

}  // namespace

void SetupMainDialog(ui::Hwnd dialog) {
  LoadOptions();
  // On a desktop the point of "-d" is to see the window: it is shown.
  if (debug_window_requested && CreateDebugWindow(0) != 0) OpenDebugWindow();
  // The shell's parts of a worker's end and of the connected state.
  SetWorkerEndStep(EndSessionClosedByServer);
  SetConnectedStateStep(KeepAliveConnectionShown);
  SetupFileColumns(dialog, IDC_LOCAL_FILES);
  SetupFileColumns(dialog, IDC_REMOTE_FILES);
  ShowConnectedState(false);
  for (int id : {IDC_LOCAL_PATTERN, IDC_REMOTE_PATTERN}) {
    ui::EditSetLimit(dialog, id, kPatternLimit);
    ui::SetDlgItemText(dialog, id, L"");
    ui::EditSetModified(dialog, id, false);
    // The templates create the boxes hidden, yet the listings read them and
    // Enter in them re-lists: shown in the gap their buttons leave for them.
    ui::ShowDlgItem(dialog, id, true);
  }
  ListLocalDirectory(L"\\");
  DoDirList();
  ui::SendMessage(dialog, ui::WM_COMMAND, ui::MakeWParam(CMD_SHOW_TXTYPE, 0), 0);
  listing_file_path = L"\\Temp\\CorvaneDIR.tmp.txt";
  view_file_path = L"\\Temp\\CorvaneDSP.tmp.txt";
  PrepareMainDialogScrolling(dialog);
}

ui::LResult MainDlgProc(ui::Hwnd dialog, unsigned msg, ui::WParam wparam, ui::LParam lparam) {
  switch (msg) {
    case ui::WM_CREATE:
    case ui::WM_INITDIALOG:
      // The controls are addressed through main_dialog while the set-up runs.
      main_dialog = dialog;
      SetupMainDialog(dialog);
      return true;
    case ui::WM_PAINT:
      return true;
    case ui::WM_CLOSE:
      CloseMainDialog(dialog);
      return true;
    case ui::WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const ui::Notify*>(lparam);
      if (notify == nullptr) return false;
      return FileListNotify(dialog, *notify);
    }
    case ui::WM_COMMAND:
      return DispatchMainCommand(dialog, wparam, lparam);
    case ui::WM_TIMER:
      return true;
    case ui::WM_QUERYDROP:
      return PaneDropAllowed(dialog, static_cast<int>(ui::LoWord(wparam)), static_cast<int>(ui::HiWord(wparam)));
    case ui::WM_DROP:
      PaneDrop(dialog, static_cast<int>(ui::LoWord(wparam)), static_cast<int>(ui::HiWord(wparam)));
      return true;
    case ui::WM_VSCROLL: {
      const unsigned request = ui::LoWord(wparam);
      const ui::Hwnd from = static_cast<ui::Hwnd>(lparam);
      if (from != ui::kNoWindow && from == ui::GetDlgItem(dialog, IDC_STATUS_SCROLL)) {
        if (request == ui::SB_LINEUP) ScrollStatusHistory(-1);
        if (request == ui::SB_LINEDOWN) ScrollStatusHistory(+1);
        return true;
      }
      ScrollMainDialog(request, static_cast<int>(ui::HiWord(wparam)));
      return true;
    }
    default:
      return false;
  }
}
