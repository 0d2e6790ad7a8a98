// Timer kReplyTimerId of the main window stands for the reply time-out. It only informs:
// the reply reader enforces the time-out itself.
#include "ftp/connection.h"
#include "ftp/reply_timeout.h"
#include "log/log.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

void ArmReplyTimer() {
  if (main_window == ui::kNoWindow) return;
  ui::SetTimer(main_window, kReplyTimerId, static_cast<unsigned>(ReplyTimeoutMs()));
}

void StopReplyTimer() {
  if (main_window == ui::kNoWindow) return;
  ui::KillTimer(main_window, kReplyTimerId);
}

void ReplyTimerExpired() {
  LogText(L"Timer has Expired\n");
  if (main_window != ui::kNoWindow) ui::KillTimer(main_window, kReplyTimerId);
}
