// The busy state: one remote operation at a time, run by the one worker thread.
//
// `busy` is read and written only inside `busy_lock`, one read or one write at a
// time. Only the user-interface thread sets it (after its own check); the worker
// only clears it. Every function here is harmless while main_dialog is kNoWindow.
#pragma once

#include <atomic>
#include <functional>

#include "platform/threads/threads.h"
#include "platform/ui/types.h"

// A remote operation is in progress. Use IsBusy and SetBusy.
extern bool busy;
// Guards `busy`. It lives until the process ends, so input that arrives after
// the main dialog has gone finds a valid lock.
extern threads::CriticalSection busy_lock;

// The command the worker carries out: the window it came from (main_dialog, or
// the remote pattern box for the Enter key) and the command word (id in the low
// 16 bits, notification code in the high 16 bits; 13 for the Enter key).
struct WorkerContext {
  ui::Hwnd window = ui::kNoWindow;
  ui::WParam command = 0;
};
extern WorkerContext worker_context;

// The worker thread started last. The platform keeps the thread itself; this
// record says whether one was started and whether its handle is still held.
struct WorkerThread {
  unsigned long id = 0;                 // counts the workers started; 0 before the first
  std::atomic<bool> handle_open{false}; // set when started, cleared by EndWorker
};
extern WorkerThread worker_thread;

// A worker body: takes no argument, reads worker_context, ends with EndWorker.
using WorkerBody = std::function<void()>;

bool IsBusy();
void SetBusy(bool value);

// Operation generations. Every operation the user-interface thread begins gets
// a new generation with the busy flag; a question asked between the start and
// the worker (the directory question of Send and Receive) checks it when the
// answer comes, so an answer given after its operation was ended (by Abort or
// Disconnect, perhaps with another operation begun since) applies to nothing.
using OperationGeneration = unsigned long;
// SetBusy (true) and a new generation, in one step inside busy_lock.
OperationGeneration BeginBusyOperation();
// True while busy and gen is still the generation begun last.
bool IsCurrentOperation(OperationGeneration gen);
// Clears busy only while gen is the current operation; false otherwise.
bool EndBusyOperation(OperationGeneration gen);

// The start of every remote command on the user-interface thread: refuses with
// "Currently busy with another remote operation ...\n" while busy, else records
// the command, sets busy and starts the body. Returns true when it started.
// A worker that cannot be created leaves busy false.
bool StartWorker(WorkerBody body, ui::Hwnd window, ui::WParam command);
// The last two steps alone (busy already set by the caller): creates the worker
// thread. Used by Send, Receive and the script runner. On failure clears busy
// and returns false.
bool StartWorkerThread(WorkerBody body);
// The last step of every worker body, on the worker thread.
void EndWorker();
// What the shell adds to these steps from above, set once when the main dialog
// is set up: the end of a session the server has closed, run by EndWorker first;
// and the keep-alive's start or stop, run by ShowConnectedState. Each is
// skipped while unset.
using WorkerEndStep = void (*)();
using ConnectedStateStep = void (*)(bool connected);
void SetWorkerEndStep(WorkerEndStep step);
void SetConnectedStateStep(ConnectedStateStep step);
// Ends the running worker at once (cooperatively: it unwinds at its current
// blocking point and this returns when it has). User-interface thread only.
void EndWorkerThreadNow();

// The Abort button of the dialog and of the command bar (IDC_ABORT).
void SetAbortEnabled(bool on);
// Connect/Disconnect/Abort buttons and the command-bar buttons.
void ShowConnectedState(bool connected);
// Hides the four lists and disables the local-side controls; ShowIdleLayout
// undoes it.
void ShowBusyLayout();
void ShowIdleLayout();
// Hides the main dialog's progress bar: the operation that moved files is over.
void HideTransferProgress();
