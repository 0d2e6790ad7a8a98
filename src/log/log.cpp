// The message log's one entry point: a line enters the status history and the
// debug store under one lock, then reaches the status lines and the debug
// window; a painter that lost the race to a newer line does not paint.
#include "log/log.h"

#include <atomic>
#include <mutex>

#include "log/debug_window.h"
#include "log/log_internal.h"
#include "log/socket_errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

// Each change of the history display gets a number; a thread that lost the race
// to a newer change does not paint its older lines over it.
std::uint64_t display_generation = 0;  // under LogLock
std::atomic<std::uint64_t> shown_generation{0};

bool ClaimDisplay(std::uint64_t generation) {
  std::uint64_t shown = shown_generation.load();
  while (shown < generation && !shown_generation.compare_exchange_weak(shown, generation)) {
  }
  return shown < generation;
}

void ShowHistory(const HistoryShow& show, std::uint64_t generation) {
  ui::Hwnd dialog = main_dialog;
  if (dialog == ui::kNoWindow || !ClaimDisplay(generation)) return;
  ui::SetDlgItemText(dialog, IDC_STATUS_MIDDLE, show.middle);
  if (show.top) ui::SetDlgItemText(dialog, IDC_STATUS_TOP, *show.top);
}

}  // namespace

std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

void AddLogLine(std::wstring_view text) {
  if (program_options.verbose == 0 && !text.empty() && text.front() == L'[') return;

  HistoryShow history;
  DebugShow debug;
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(LogLock());
    history = EnterInHistory(text);
    debug = EnterInDebugStore(text);
    generation = ++display_generation;
  }
  // The kernel is called only after the lock is released: a worker that is being
  // stopped unwinds inside these calls, and the stores are already consistent.
  ui::EmitLogLine(text);
  ShowHistory(history, generation);
  // The debug window hears of a burst of lines once: it then takes the line-down
  // steps they asked for and repaints, at most once a display frame.
  if (debug.notify) ui::PostMessage(debug.window, WM_DEBUGREFRESH, 0, 0);
}

void LogText(std::wstring_view text) { AddLogLine(text); }

void LogError(std::wstring_view operation, int code) {
  const wchar_t* reason = SocketErrorText(code);
  if (operation.empty()) {
    LogText(reason);
  } else {
    LogPrint(L"%s: %s", operation, reason);
  }
}

void ScrollStatusHistory(int step) {
  std::optional<HistoryShow> show;
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(LogLock());
    show = StepHistoryView(step);
    generation = ++display_generation;
  }
  if (show) ShowHistory(*show, generation);
}

void ShowStatusLines() {
  std::optional<HistoryShow> show;
  std::uint64_t generation;
  {
    std::lock_guard<std::mutex> hold(LogLock());
    show = CurrentHistoryView();
    generation = ++display_generation;
  }
  if (show) ShowHistory(*show, generation);
}

void ReleaseLog() {
  std::lock_guard<std::mutex> hold(LogLock());
  ClearDebugStore();
}
