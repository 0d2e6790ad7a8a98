// Internal to the threads folder: the stop state of one worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

namespace threads {

// One condition variable a worker waits on, with the mutex it waits under.
struct CondWaiter {
  std::mutex* mutex;
  std::condition_variable* cv;
};

class WorkerState {
 public:
  WorkerState();
  ~WorkerState();
  WorkerState(const WorkerState&) = delete;
  WorkerState& operator=(const WorkerState&) = delete;

  bool Valid() const { return stop_fd_ >= 0; }
  // Readable once a stop has been requested; polled beside every fd wait.
  int StopFd() const { return stop_fd_; }
  // Sets the flag, makes StopFd readable and wakes every condition wait.
  void RequestStop();

  // Called by WaitFor on the worker with waiter.mutex held.
  std::list<CondWaiter>::iterator AddWaiter(CondWaiter waiter);
  void RemoveWaiter(std::list<CondWaiter>::iterator it);

  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};

 private:
  int stop_fd_ = -1;
  std::mutex waiters_mutex_;
  std::list<CondWaiter> waiters_;
};

namespace detail {
// The state of the calling thread's worker, or nullptr on other threads.
WorkerState* Current();
void SetCurrent(WorkerState* state);
}  // namespace detail

}  // namespace threads
