// The keep-alive timer started and stopped with the connected state, its tick
// that starts a NOOP worker after KeepAlive idle seconds, and that worker.
#include "shell/keep_alive.h"

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/engine_ui.h"
#include "listing/dir_list.h"
#include "log/log.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "script/script.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "state/app.h"
#include "state/program_options.h"

void KeepAliveConnectionShown(bool is_connected) {
  if (main_window == ui::kNoWindow) return;
  if (is_connected && program_options.KeepAlive != 0)
    ui::SetTimer(main_window, kKeepAliveTimerId, kKeepAliveTickMs);
  else
    ui::KillTimer(main_window, kKeepAliveTimerId);
}

void KeepAliveTick() {
  const std::uint32_t interval = program_options.KeepAlive;
  if (interval == 0 || !connected || ctrl_skt == -1) {
    if (!connected && main_window != ui::kNoWindow) ui::KillTimer(main_window, kKeepAliveTimerId);
    return;
  }
  // A script drives its own session; a connect in progress is not idle.
  if (script_running || connecting || IsBusy() || in_command != 0) return;
  const unsigned long idle_ms = threads::TickCount() - last_command_tick.load();
  if (idle_ms < static_cast<unsigned long>(interval) * 1000ul) return;
  StartWorker(KeepAliveWorker, main_dialog, 0);
}

void KeepAliveWorker() {
  const int skt = ctrl_skt;
  const int result = skt == -1 ? 0 : SendCommandF(skt, L"NOOP");
  // No reply, a refused send or the server's 421: the session is gone. A
  // server that closed its end has been logged by the reply reader already.
  const bool lost = skt != -1 && (result <= 0 || last_reply_code == 421);
  if (lost) {
    if (last_reply_code == 421)
      LogText(L"Connection closed by the server");
    else
      LogText(L"No answer to the keep-alive NOOP: not connected");
    if (ctrl_skt == skt) ctrl_skt = CloseSocket(skt);
    connected = false;
    ShowConnectionButtons(false);
    if (main_dialog != ui::kNoWindow) DoDirList();
    SetMainWindowTitle(L"Corvane");
  }
  EndWorker();
}
