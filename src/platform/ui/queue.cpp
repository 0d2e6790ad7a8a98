// The message queue, sends across threads, the loop and window timers.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/automation.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/platform.h"
#include "platform/ui/window.h"

namespace ui {
namespace detail {
namespace {

// The shortest time between two hand-overs of a worker's changes to the driver.
constexpr unsigned long kWorkerBatchMs = 20;

// The modal run whose procedure is being called on this thread (the
// user-interface thread), innermost call last.
thread_local std::shared_ptr<ModalRun> t_current_run;

struct CurrentRunScope {
  std::shared_ptr<ModalRun> saved;
  explicit CurrentRunScope(std::shared_ptr<ModalRun> run) : saved(std::move(t_current_run)) {
    t_current_run = std::move(run);
  }
  ~CurrentRunScope() { t_current_run = std::move(saved); }
};

LResult DefDialog(Hwnd h, unsigned msg, WParam, LParam) {
  if (msg == WM_CLOSE) {
    PostMessage(h, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
  }
  return 0;
}

// Takes the batch of changes for the driver (lock held).
std::vector<WindowChange> TakeChanges() {
  auto& k = K();
  std::vector<WindowChange> out = std::move(k.changes);
  k.changes.clear();
  for (auto& [h, what] : k.dirty) out.push_back({h, what});
  k.dirty.clear();
  k.ui_dirty = false;
  k.wake_pending = false;
  if (!out.empty()) k.last_handover = threads::TickCount();
  return out;
}

// Runs one send record on the user-interface thread (lock held on entry and
// on return).
void RunSend(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SendRecord>& rec) {
  rec->started = true;
  lock.unlock();
  LResult r = 0;
  if (rec->call) {
    r = rec->call();
  } else {
    LParam lp = rec->notify ? reinterpret_cast<LParam>(rec->notify.get()) : rec->msg.lparam;
    r = Deliver(rec->msg.window, rec->msg.msg, rec->msg.wparam, lp);
  }
  lock.lock();
  rec->result = r;
  rec->done = true;
  K().cv.notify_all();
}

}  // namespace

std::shared_ptr<ModalRun> CurrentRun() { return t_current_run; }

void EndRunLocked(ModalRun& run, LResult result) {
  if (run.ended) return;
  run.ended = true;
  run.result = result;
  if (run.for_worker) ReleaseWorkerRunLocked(run);
  K().cv.notify_all();
}

LResult Deliver(Hwnd h, unsigned msg, WParam wp, LParam lp) {
  if (msg == WM_TIMER && wp == kPaintTimerId) {
    PaintTimerDue(h);
    return 0;
  }
  auto& k = K();
  std::shared_ptr<WndProc> proc;
  std::shared_ptr<DlgProc> dlg;
  std::shared_ptr<ModalRun> run;
  WindowKind kind;
  {
    std::lock_guard lock(k.mutex);
    Window* w = Find(h);
    if (w == nullptr) {
      // WM_DESTROY reaches a window that is being destroyed.
      auto it = k.windows.find(h);
      if (it == k.windows.end()) return 0;
      w = it->second.get();
    }
    kind = w->kind;
    proc = w->proc;
    dlg = w->dlg_proc;
    run = w->modal;
    if (run && run->abandoned) return 0;  // its caller is gone
    if (!run && w->kind == WindowKind::Control) {
      // A control's handling belongs to its dialog's run.
      if (Window* p = Find(w->parent)) run = p->modal;
    }
  }
  CurrentRunScope scope(run);
  switch (kind) {
    case WindowKind::TopLevel:
      return proc ? (*proc)(h, msg, wp, lp) : DefWindowProc(h, msg, wp, lp);
    case WindowKind::Dialog:
    case WindowKind::MessageBox:
    case WindowKind::FileOpen: {
      LResult r = 0;
      if (dlg) r = (*dlg)(h, msg, wp, lp);
      if (r == 0) return DefDialog(h, msg, wp, lp);
      return r;
    }
    case WindowKind::Control:
      return ControlDefault(h, msg, wp, lp);
    case WindowKind::CommandBar:
      return 0;
  }
  return 0;
}

bool PostNotify(Hwnd dlg, const Notify& n) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    if (Find(dlg) == nullptr) return false;
    QueueItem item;
    item.msg = {dlg, WM_NOTIFY, static_cast<WParam>(n.id), 0};
    item.notify = std::make_shared<Notify>(n);
    k.queue.push_back(std::move(item));
  }
  WakeDriver();
  return true;
}

namespace {

// With the lock held: the user-interface thread sleeps with nothing queued, and
// no worker runs unless it waits on a modal window.
bool IdleLocked(const Kernel& k) {
  if (!k.ui_waiting || !k.queue.empty() || !k.sends.empty() || PaintsHeld()) return false;
  const bool modal = std::any_of(k.modals.begin(), k.modals.end(), [](const auto& m) { return !m->ended; });
  return modal || !threads::WorkerRunning();
}

// The loop has nothing to do: whoever waits for the program to become idle is
// woken when it now is (lock held on entry and on return). While a worker runs
// the loop sleeps between every few of its changes, and waking the waiters
// each time would only have them look and wait again.
void SleepInLoop(std::unique_lock<std::mutex>& lock, int wait_ms) {
  auto& k = K();
  k.ui_waiting = true;
  k.ui_sleeps_until_woken = wait_ms < 0;
  k.ui_wakes_at = threads::TickCount() + static_cast<unsigned long>(wait_ms < 0 ? 0 : wait_ms);
  if (IdleLocked(k)) k.idle_cv.notify_all();
  lock.unlock();
  CurrentDriver().WaitForWork(wait_ms);
  lock.lock();
  k.ui_waiting = false;
}

}  // namespace

// The next message for the loop, serving sends, tasks and timers on the way.
// Returns false when until() holds (checked before every wait), or on WM_QUIT
// (msg.msg is WM_QUIT then).
bool NextMessage(Message& out, std::shared_ptr<Notify>& notify, const std::function<bool()>& until) {
  auto& k = K();
  std::unique_lock lock(k.mutex);
  NoteUiThread();
  for (;;) {
    if (!k.sends.empty()) {
      auto rec = k.sends.front();
      k.sends.pop_front();
      RunSend(lock, rec);
      continue;
    }
    if (until && until()) return false;
    if (!k.queue.empty()) {
      // A queue that never runs dry must not starve the display: changes are
      // handed over at least every 50 ms.
      const unsigned long tick = threads::TickCount();
      if (!k.dirty.empty() && tick - k.last_update >= 50) {
        k.last_update = tick;
        std::vector<WindowChange> changes = TakeChanges();
        lock.unlock();
        CurrentDriver().Update(changes);
        lock.lock();
        continue;
      }
      QueueItem item = std::move(k.queue.front());
      k.queue.pop_front();
      if (item.task) {
        lock.unlock();
        item.task();
        lock.lock();
        continue;
      }
      if (item.msg.msg == WM_QUIT) {
        // No loop is left to answer a worker's window.
        EndWorkerModalsLocked();
        out = item.msg;
        return false;
      }
      // Messages for windows destroyed since they were posted are dropped.
      if (Find(item.msg.window) == nullptr) continue;
      out = item.msg;
      notify = item.notify;
      if (notify) out.lparam = reinterpret_cast<LParam>(notify.get());
      return true;
    }
    // Timers are due only when the queue is empty, and never pile up.
    const unsigned long now = threads::TickCount();
    long wait_ms = -1;
    for (auto& t : k.timers) {
      if (t.next_due <= now) {
        t.next_due = now + t.period_ms;
        out = {t.window, WM_TIMER, t.id, 0};
        notify.reset();
        return true;
      }
      const long left = static_cast<long>(t.next_due - now);
      if (wait_ms < 0 || left < wait_ms) wait_ms = left;
    }
    // A worker's stream of changes (a byte count during a transfer) goes to
    // the driver at most every kWorkerBatchMs; until then the worker's further
    // changes join the batch without waking anybody. Windows created or
    // destroyed, and the user-interface thread's own changes, go at once.
    if (k.changes.empty() && !k.ui_dirty && !k.dirty.empty() && now - k.last_handover < kWorkerBatchMs) {
      const long left = static_cast<long>(kWorkerBatchMs - (now - k.last_handover));
      SleepInLoop(lock, static_cast<int>(wait_ms < 0 || left < wait_ms ? left : wait_ms));
      continue;
    }
    std::vector<WindowChange> changes = TakeChanges();
    k.last_update = now;
    if (!changes.empty()) {
      lock.unlock();
      CurrentDriver().Update(changes);
      lock.lock();
      continue;
    }
    SleepInLoop(lock, static_cast<int>(wait_ms));
  }
}

namespace {

// Hands rec to the user-interface thread and waits for its result (lock held
// on entry and on return). A stop request unwinds the caller: a record not yet
// started never runs; one under way finishes with nobody waiting, as a stopped
// thread's send would.
LResult AwaitSend(std::unique_lock<std::mutex>& lock, const std::shared_ptr<SendRecord>& rec) {
  auto& k = K();
  k.sends.push_back(rec);
  lock.unlock();
  WakeDriver();
  lock.lock();
  try {
    threads::WaitFor(lock, k.cv, [&] { return rec->done; });
  } catch (const threads::WorkerStopped&) {
    if (!rec->started) {
      std::erase(k.sends, rec);
    } else {
      rec->abandoned = true;
    }
    throw;
  }
  return rec->result;
}

}  // namespace

LResult CallOnUiThread(const std::function<LResult()>& fn) {
  auto& k = K();
  bool here;
  {
    std::lock_guard lock(k.mutex);
    here = OnUiThread();
    if (here) NoteUiThread();
  }
  if (here) return fn();
  auto rec = std::make_shared<SendRecord>();
  rec->call = fn;
  std::unique_lock lock(k.mutex);
  return AwaitSend(lock, rec);
}

}  // namespace detail

using namespace detail;

bool PostMessage(Hwnd w, unsigned msg, WParam wp, LParam lp) {
  threads::CheckStop();
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    if (w != kNoWindow && Find(w) == nullptr) return false;
    QueueItem item;
    item.msg = {w, msg, wp, lp};
    k.queue.push_back(std::move(item));
  }
  WakeDriver();
  return true;
}

LResult SendMessage(Hwnd w, unsigned msg, WParam wp, LParam lp) {
  threads::CheckStop();
  auto& k = K();
  std::unique_lock lock(k.mutex);
  if (Find(w) == nullptr) return 0;
  if (OnUiThread()) {
    NoteUiThread();
    lock.unlock();
    return Deliver(w, msg, wp, lp);
  }
  auto rec = std::make_shared<SendRecord>();
  rec->msg = {w, msg, wp, lp};
  return AwaitSend(lock, rec);
}

void PostQuitMessage(int exit_code) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    k.quit_code = exit_code;
    k.quit_posted = true;
    QueueItem item;
    item.msg = {kNoWindow, WM_QUIT, static_cast<WParam>(exit_code), 0};
    k.queue.push_back(std::move(item));
  }
  WakeDriver();
}

bool GetMessage(Message& msg) {
  std::shared_ptr<Notify> notify;
  for (;;) {
    if (NextMessage(msg, notify, nullptr)) {
      if (notify) {
        // The record must outlive the dispatch: keep it until the next call.
        static thread_local std::shared_ptr<Notify> held;
        held = notify;
      }
      return true;
    }
    if (msg.msg == WM_QUIT) return false;
  }
}

LResult DispatchMessage(const Message& msg) {
  if (msg.window == kNoWindow) return 0;
  return Deliver(msg.window, msg.msg, msg.wparam, msg.lparam);
}

LResult DefWindowProc(Hwnd w, unsigned msg, WParam, LParam) {
  if (msg == WM_CLOSE) DestroyWindow(w);
  return 0;
}

bool SetTimer(Hwnd w, unsigned id, unsigned period_ms) {
  threads::CheckStop();
  auto& k = K();
  bool wake = false;
  {
    std::lock_guard lock(k.mutex);
    if (Find(w) == nullptr) return false;
    const unsigned long due = threads::TickCount() + period_ms;
    auto t = std::find_if(k.timers.begin(), k.timers.end(),
                          [&](const Timer& x) { return x.window == w && x.id == id; });
    if (t != k.timers.end()) {
      t->period_ms = period_ms;
      t->next_due = due;
    } else {
      k.timers.push_back({w, id, period_ms, due});
    }
    // The loop works out its sleep from the timers before every sleep, so only
    // a loop already asleep past the new time needs waking (a worker sets the
    // reply timer for every line it reads).
    wake = k.ui_waiting && (k.ui_sleeps_until_woken || static_cast<long>(due - k.ui_wakes_at) < 0);
  }
  if (wake) WakeDriver();
  return true;
}

bool KillTimer(Hwnd w, unsigned id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  const auto before = k.timers.size();
  std::erase_if(k.timers, [&](const Timer& t) { return t.window == w && t.id == id; });
  return k.timers.size() != before;
}

void RunOnUiThread(std::function<void()> task) {
  auto& k = K();
  {
    std::lock_guard lock(k.mutex);
    QueueItem item;
    item.task = std::move(task);
    k.queue.push_back(std::move(item));
  }
  WakeDriver();
}

bool IsIdle() {
  auto& k = K();
  bool modal;
  {
    std::lock_guard lock(k.mutex);
    if (!k.queue.empty() || !k.sends.empty() || PaintsHeld()) return false;
    // A worker's window that has ended is about to close: the worker is not
    // waiting on anybody then.
    modal = std::any_of(k.modals.begin(), k.modals.end(), [](const auto& m) { return !m->ended; });
  }
  return modal || !threads::WorkerRunning();
}

namespace {

void WakeIdleWaiters() {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  k.idle_cv.notify_all();
}

}  // namespace

bool WaitUntilIdle(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stopping) {
  static const bool hooked = [] {
    threads::SetWorkerEndHook(&WakeIdleWaiters);
    return true;
  }();
  (void)hooked;
  auto& k = K();
  std::unique_lock lock(k.mutex);
  for (;;) {
    if (IdleLocked(k)) return true;
    if (stopping) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Woken by the loop or the worker's end; the slice only serves a stop request.
    k.idle_cv.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(100)));
  }
}

}  // namespace ui
