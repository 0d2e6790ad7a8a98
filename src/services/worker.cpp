// The one worker thread: its start, its end and its stop.
#include <atomic>
#include <chrono>
#include <thread>

#include "log/log.h"
#include "platform/threads/threads.h"
#include "services/busy.h"

namespace {

constexpr std::wstring_view kBusyMessage = L"Currently busy with another remote operation ...\n";
// How long a start waits for a worker that has ended its work to end its thread.
constexpr unsigned long kFinishWaitMs = 2000;

}  // namespace

bool StartWorkerThread(WorkerBody body) {
  std::function<void()> run = [body = std::move(body)] {
    worker_thread.handle_open = true;
    body();
  };
  // The previous worker clears busy in EndWorker a moment before its thread
  // ends; a command given in that moment waits for the end instead of failing.
  bool started = threads::StartWorker(run);
  const unsigned long since = threads::TickCount();
  while (!started && threads::WorkerRunning() && threads::TickCount() - since < kFinishWaitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    started = threads::StartWorker(run);
  }
  if (!started) {
    // No worker runs, so nothing would ever clear the flag.
    SetBusy(false);
    LogText(L"Cannot start the remote operation thread\n");
    return false;
  }
  ++worker_thread.id;
  return true;
}

bool StartWorker(WorkerBody body, ui::Hwnd window, ui::WParam command) {
  if (IsBusy()) {
    LogPrint(kBusyMessage);
    return false;
  }
  worker_context.window = window;
  worker_context.command = command;
  SetBusy(true);
  return StartWorkerThread(std::move(body));
}

namespace {
// Set on the user-interface thread, read by the worker.
std::atomic<WorkerEndStep> worker_end_step{nullptr};
}  // namespace

void SetWorkerEndStep(WorkerEndStep step) { worker_end_step = step; }

void EndWorker() {
  if (const WorkerEndStep step = worker_end_step.load()) step();
  HideTransferProgress();
  SetBusy(false);
  SetAbortEnabled(false);
  worker_thread.handle_open = false;
}

void EndWorkerThreadNow() {
  threads::StopWorker();
  worker_thread.handle_open = false;
}
