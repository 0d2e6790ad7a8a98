// UpdateMenuState: Connect, Disconnect and Script greyed from the connected and
// script-running state.
#include "shell/menu_state.h"

#include "ftp/connection.h"
#include "platform/ui/ui.h"
#include "script/script.h"
#include "shell/main_dialog.h"

void UpdateMenuState(ui::Hwnd bar) {
  // The main window's command_bar is kNoWindow when its creation failed.
  if (bar == ui::kNoWindow) return;
  ui::MenuEnableItem(bar, IDC_CONNECT, !connected);
  ui::MenuEnableItem(bar, IDC_DISCONNECT, connected);
  ui::MenuEnableItem(bar, CMD_MENU_SCRIPT, !script_running);
}
