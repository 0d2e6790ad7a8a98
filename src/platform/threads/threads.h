// Threads: the critical section, the one worker thread and its cooperative stop.
//
// A worker is stopped at its next blocking point: every wait in the platform
// layer (socket waits, accept, sleeps, sends to the user-interface thread, modal
// dialogs, message boxes, prompts) wakes on a stop request and throws
// WorkerStopped. The exception is caught only by the worker's entry; code above
// the platform never catches it (no catch (...) in subsystems), so the worker
// unwinds touching nothing, as a forced stop at that point would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace threads {

// Guards a small piece of shared state for one read or one write.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  std::mutex& native() { return mutex_; }

 private:
  std::mutex mutex_;
};

struct WorkerStopped {};

// Starts body on a new worker thread. Returns false when the thread cannot be
// created. Only one worker exists at a time: a previous finished worker is
// joined first.
bool StartWorker(std::function<void()> body);
// Requests the running worker to stop and waits until it has unwound. Returns at
// once when no worker runs; does nothing on the worker itself. The caller must
// not hold a mutex the worker may be waiting under in WaitFor.
void StopWorker();
bool WorkerRunning();
// Called on the worker thread right after WorkerRunning() turns false.
void SetWorkerEndHook(void (*hook)());
bool IsWorkerThread();

// True on a worker thread whose stop has been requested.
bool StopRequested();
// Throws WorkerStopped when StopRequested().
void CheckStop();

enum class Wait { Ready, TimedOut, Error };
// Waits until fd is readable (or writable), the time-out passes (timeout_ms < 0:
// no limit) or the calling worker is asked to stop (throws WorkerStopped).
// Uses poll(); costs no CPU while waiting.
Wait WaitReadable(int fd, int timeout_ms);
Wait WaitWritable(int fd, int timeout_ms);
// Waits until first or second is readable; ready[i] says which (both may be).
Wait WaitReadableAny(int first, int second, int timeout_ms, bool ready[2]);
// Sleeps; wakes early and throws on a stop request.
void Sleep(int ms);

// Waits on a condition variable until pred() holds, the time-out passes
// (timeout_ms < 0: no limit) or the calling worker is asked to stop (throws
// WorkerStopped). The waker: StopWorker notifies every condition variable that a
// worker is waiting on. Returns pred().
bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
             const std::function<bool()>& pred, int timeout_ms = -1);

// Milliseconds since an arbitrary start (monotonic).
unsigned long TickCount();

}  // namespace threads
