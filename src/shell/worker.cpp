// The one worker thread: its start, its end and its stop.
#include "log/log.h"
#include "operations/remote_ops.h"
#include "platform/threads/threads.h"
#include "platform/ui/messages.h"
#include "shell/busy.h"

namespace {

// Lets one remote operation run at a time. StartWorker turns a second one away while busy,
// otherwise it fills worker_context, raises the busy flag and starts the thread; EndWorker lowers
// the flag and disables Abort.
constexpr std::wstring_view kBusyMessage = L"Currently busy with another remote operation ...\n";

}  // namespace

bool StartWorkerThread(WorkerBody body) {
  bool started = threads::StartWorker([body = std::move(body)] {
    worker_thread.handle_open = true;
    body();
  });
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
  // Context and flag are set before the thread starts, so the body finds both ready from its first
  // line.
  worker_context.window = window;
  worker_context.command = command;
  SetBusy(true);
  return StartWorkerThread(std::move(body));
}

bool StartPatternBoxWorker(ui::Hwnd pattern_box) {
  return StartWorker(RemoteRefresh, pattern_box, ui::VK_RETURN);
}

void EndWorker() {
  SetBusy(false);
  SetAbortEnabled(false);
  worker_thread.handle_open = false;
}

// Leaves the busy flag and the Abort state as they are, unlike EndWorker.
void EndWorkerThreadNow() {
  threads::StopWorker();
  worker_thread.handle_open = false;
}
