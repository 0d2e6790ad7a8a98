// WorkerState: the stop flag, the wake-up descriptor polls see, and the
// condition-variable waiters a stop request must notify without a lost wake-up.
#include "platform/threads/worker_state.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace threads {

namespace {
thread_local WorkerState* t_current = nullptr;
}

namespace detail {
WorkerState* Current() { return t_current; }
void SetCurrent(WorkerState* state) { t_current = state; }
}  // namespace detail

WorkerState::WorkerState() { stop_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

WorkerState::~WorkerState() {
  if (stop_fd_ >= 0) close(stop_fd_);
}

void WorkerState::RequestStop() {
  stop.store(true);
  // The counter is never read back, so the fd stays readable for every later poll.
  std::uint64_t one = 1;
  ssize_t ignored = write(stop_fd_, &one, sizeof one);
  (void)ignored;

  // A waiter checks the flag and blocks while holding its mutex, so taking that
  // mutex once after setting the flag guarantees the notification is not lost.
  // The waiter list's lock is taken only with try_lock on the waiter's mutex: the
  // worker takes them in the other order (its mutex, then the list).
  for (int round = 0;; ++round) {
    bool pending = false;
    {
      std::lock_guard<std::mutex> lock(waiters_mutex_);
      for (auto& w : waiters_) {
        if (w.cv == nullptr) continue;  // already woken
        if (w.mutex->try_lock()) {
          w.mutex->unlock();
          w.cv->notify_all();
          w.cv = nullptr;
        } else {
          pending = true;
        }
      }
    }
    if (!pending) return;
    if (round < 100) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

std::list<CondWaiter>::iterator WorkerState::AddWaiter(CondWaiter waiter) {
  std::lock_guard<std::mutex> lock(waiters_mutex_);
  return waiters_.insert(waiters_.end(), waiter);
}

void WorkerState::RemoveWaiter(std::list<CondWaiter>::iterator it) {
  std::lock_guard<std::mutex> lock(waiters_mutex_);
  waiters_.erase(it);
}

}  // namespace threads
