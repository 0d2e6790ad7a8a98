// The one worker thread: start, cooperative stop and join.
#include "platform/threads/threads.h"

#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>

#include "platform/threads/worker_state.h"

namespace threads {
namespace {

// Serialises starting and stopping, so a second stop waits for the first.
std::mutex g_control_mutex;
// Guards the thread object and the current state pointer. Held only for short
// bookkeeping, never while the worker body runs or while joining.
std::mutex g_worker_mutex;
std::shared_ptr<WorkerState> g_state;
std::atomic<void (*)()> g_end_hook{nullptr};

// At process exit a worker nobody joined must not end the program with
// std::terminate: a finished one is joined, a running one left to the exit.
struct WorkerThread {
  std::thread thread;
  ~WorkerThread() {
    if (!thread.joinable()) return;
    if (g_state && g_state->finished.load()) {
      thread.join();
    } else {
      thread.detach();
    }
  }
};
WorkerThread g_worker_holder;
std::thread& g_worker = g_worker_holder.thread;

void Trampoline(std::shared_ptr<WorkerState> state, std::function<void()> body) {
  detail::SetCurrent(state.get());
  try {
    body();
  } catch (const WorkerStopped&) {
    // A stopped worker unwinds to here and ends quietly.
  }
  detail::SetCurrent(nullptr);
  state->finished.store(true);
  if (auto hook = g_end_hook.load()) hook();
}

}  // namespace

bool StartWorker(std::function<void()> body) {
  if (IsWorkerThread()) return false;
  std::lock_guard<std::mutex> control(g_control_mutex);
  std::thread previous;
  {
    std::lock_guard<std::mutex> lock(g_worker_mutex);
    if (g_state && !g_state->finished.load()) return false;
    previous = std::move(g_worker);
    g_state.reset();
  }
  if (previous.joinable()) previous.join();

  auto state = std::make_shared<WorkerState>();
  if (!state->Valid()) return false;
  std::lock_guard<std::mutex> lock(g_worker_mutex);
  // Another thread may have started a worker while the previous one was joined.
  if (g_state) return false;
  try {
    g_worker = std::thread(Trampoline, state, std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  g_state = std::move(state);
  return true;
}

void StopWorker() {
  if (IsWorkerThread()) return;
  std::lock_guard<std::mutex> control(g_control_mutex);
  std::thread worker;
  std::shared_ptr<WorkerState> state;
  {
    std::lock_guard<std::mutex> lock(g_worker_mutex);
    worker = std::move(g_worker);
    state = g_state;
  }
  if (!worker.joinable()) return;
  // The state stays current until the join, so WorkerRunning() stays true while
  // the worker unwinds.
  state->RequestStop();
  worker.join();
  std::lock_guard<std::mutex> lock(g_worker_mutex);
  if (g_state == state) g_state.reset();
}

void SetWorkerEndHook(void (*hook)()) { g_end_hook.store(hook); }

bool WorkerRunning() {
  std::lock_guard<std::mutex> lock(g_worker_mutex);
  return g_state && !g_state->finished.load();
}

bool IsWorkerThread() { return detail::Current() != nullptr; }

bool StopRequested() {
  const WorkerState* state = detail::Current();
  return state != nullptr && state->stop.load();
}

void CheckStop() {
  if (StopRequested()) throw WorkerStopped{};
}

unsigned long TickCount() {
  using namespace std::chrono;
  return static_cast<unsigned long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace threads
