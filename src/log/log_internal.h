// The pieces of the add step, shared by the log's source files. Every function
// here runs with the log's lock held and calls nothing of the window kernel: the
// caller shows the result after releasing the lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

// Guards the status history and the debug line store.
std::mutex& LogLock();

// What the two history status lines are to show after a change.
struct HistoryShow {
  std::wstring middle;              // IDC_STATUS_MIDDLE
  std::optional<std::wstring> top;  // IDC_STATUS_TOP, when it changes
};
HistoryShow EnterInHistory(std::wstring_view text);
// nullopt when the view did not move (or moved to a bound and stopped there).
std::optional<HistoryShow> StepHistoryView(int step);
// The lines the view stands on now; nothing while the history is empty.
std::optional<HistoryShow> CurrentHistoryView();

// What the debug window needs to hear about a new line.
struct DebugShow {
  ui::Hwnd window = ui::kNoWindow;
  bool scroll = false;  // the line asked for a line-down step; else a repaint
  bool notify = false;  // the window is to be told (it was not yet)
};
DebugShow EnterInDebugStore(std::wstring_view text);
void ClearDebugStore();
