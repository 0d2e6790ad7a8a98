// The main window's procedure: it forwards commands and the close request to the
// main dialog and creates that dialog on the loop's first turn.
#include "shell/main_window.h"

#include "ftp/connection.h"
#include "log/log.h"
#include "platform/process/process.h"
#include "platform/ui/platform.h"
#include "platform/ui/ui.h"
#include "script/ras.h"
#include "script/script.h"
#include "settings/options.h"
#include "shell/keep_alive.h"
#include "shell/main_dialog.h"
#include "shell/main_layout.h"
#include "shell/main_window_place.h"
#include "shell/menu_state.h"
#include "state/app.h"
#include "state/program_options.h"

void StartHelp() { process::StartProgram(L"PegHelp.exe", L"Corvane.htc"); }

bool CreateMainDialog(ui::Hwnd window) {
  main_dialog = ui::CreateDialog(MainDialogTemplate(), window, MainDlgProc);
  if (main_dialog == ui::kNoWindow) {
    // Without the dialog there is nothing to work with: end the program.
    ui::MessageBox(window, L"Dialog creation failed", L"", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    ui::PostQuitMessage(2);
    return false;
  }
  ui::SetWellKnownWindow("main_dialog", main_dialog);
  // A first size beyond the template's screen stretches the dialog at once.
  LayoutMainDialog();
  // The identity lines were logged before the status lines existed.
  ShowStatusLines();
  if (OpenScript(saved_command_line, true)) return true;
  // A batch run whose script cannot be opened is closing already.
  if (ScriptBatchRun()) return true;
  if (program_options.AutoStart != 0) {
    ui::PostMessage(main_dialog, ui::WM_COMMAND, ui::MakeWParam(IDC_CONNECT, 0), 0);
  }
  return true;
}

ui::LResult MainWndProc(ui::Hwnd window, unsigned msg, ui::WParam wparam, ui::LParam lparam) {
  switch (msg) {
    case ui::WM_CREATE:
      ui::PostMessage(window, WM_CREATEMAINDLG, 0, 0);
      return 0;
    case ui::WM_DESTROY:
    case ui::WM_CLOSE:
    case ui::WM_COMMAND:
      // Input that arrives after the main dialog has gone is dropped.
      if (main_dialog != ui::kNoWindow) ui::PostMessage(main_dialog, msg, wparam, lparam);
      return 0;
    case ui::WM_PAINT:
      return 0;
    case ui::WM_SIZE:
      NoteMainWindowPlaced();
      LayoutMainDialog();
      return 0;
    case ui::WM_MOVE:
      NoteMainWindowPlaced();
      return 0;
    case ui::WM_HELP:
      StartHelp();
      return 0;
    case ui::WM_TIMER:
      if (wparam == kReplyTimerId) {
        ReplyTimerExpired();
        return 0;
      }
      if (wparam == kKeepAliveTimerId) {
        KeepAliveTick();
        return 0;
      }
      if (ScriptTimerFired(static_cast<unsigned>(wparam))) return 0;
      return ui::DefWindowProc(window, msg, wparam, lparam);
    case ui::WM_INITMENUPOPUP:
      UpdateMenuState(command_bar);
      return 0;
    case WM_CREATEMAINDLG:
      CreateMainDialog(window);
      return 0;
    case WM_SCRIPTSTEP:
      RunScriptStep(wparam);
      return 0;
    case WM_RASDIALEVENT:
      OnRasDialEvent(wparam, lparam);
      return 0;
    default:
      return ui::DefWindowProc(window, msg, wparam, lparam);
  }
}
