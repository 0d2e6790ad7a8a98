// Kernel entry points the program's own parts use besides windows and controls:
// the log echo, the prompt availability, well-known window names for the
// automation channel, and running a task on the user-interface thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace ui {

// The message log calls this for every line it keeps. The driver echoes it
// (headless: standard output) and the automation channel sends a "log" event.
// Any thread.
void EmitLogLine(std::wstring_view text);
// The control whose every new text is echoed like a log line (the operation
// status line); 0 for none. The text goes to the driver's EchoText and to the
// automation channel as {"event":"echo",...}.
void SetEchoControl(int control_id);

// True when a prompt (modal dialog, message box, file-open) can be answered by
// someone: a display, an attached automation client or a terminal. When false a
// prompt returns at once as cancelled, so a caller that would show the same
// prompt again after a cancel (the password prompt) must end its operation
// instead, as Abort does.
bool CanPrompt();

// Names a window for the automation channel ("main_window", "main_dialog").
// kNoWindow removes the name.
void SetWellKnownWindow(std::string_view name, Hwnd window);
Hwnd WellKnownWindow(std::string_view name);

// Runs task on the user-interface thread from its loop (any thread; returns at
// once). Tasks run in order with posted messages.
void RunOnUiThread(std::function<void()> task);

// True when nothing is pending: no worker, empty queue, no send waiting, no
// task queued and no paint held for its display frame. User-interface thread.
bool IsIdle();
// Any thread: waits until the user-interface thread sleeps in its loop with
// nothing pending (as IsIdle) or the deadline passes or stopping is set; true
// when idle. Wakes as the program becomes idle, without polling.
bool WaitUntilIdle(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stopping);

}  // namespace ui
