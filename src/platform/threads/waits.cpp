// Blocking points that wake on a worker stop request.
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/threads/threads.h"
#include "platform/threads/worker_state.h"

namespace threads {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down to whole milliseconds, so 2.7 ms left gives 2. A passed deadline gives 0, since a
// negative value would make poll() wait without limit.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Polls fd for events together with the worker's stop fd.
Wait WaitFd(int fd, short events, int timeout_ms) {
  WorkerState* state = detail::Current();
  CheckStop();
  if (fd < 0) return Wait::Error;
  // Fixed once before the loop, so a retry after EINTR waits only for the rest: a 500 ms limit
  // interrupted after 200 ms polls again for about 300.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {state ? state->StopFd() : -1, POLLIN, 0}};
    const int wait = timeout_ms < 0 ? -1 : RemainingMs(deadline);
    const int n = poll(fds, state ? 2 : 1, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Wait::Error;
    }
    // RequestStop sets the flag before it writes to the stop fd, so a wake through that fd throws
    // here. Checking before the results lets a stop win over ready data and a time-out.
    CheckStop();
    if (n == 0) return Wait::TimedOut;
    if (fds[0].revents & POLLNVAL) return Wait::Error;
    // Errors and hang-ups count as ready: the next call on the fd reports them.
    if (fds[0].revents & (events | POLLERR | POLLHUP)) return Wait::Ready;
  }
}

}  // namespace

Wait WaitReadableAny(int first, int second, int timeout_ms, bool ready[2]) {
  WorkerState* state = detail::Current();
  CheckStop();
  // Cleared up front, so both entries are false on Error and TimedOut.
  ready[0] = ready[1] = false;
  if (first < 0 || second < 0) return Wait::Error;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    pollfd fds[3] = {{first, POLLIN, 0}, {second, POLLIN, 0}, {state ? state->StopFd() : -1, POLLIN, 0}};
    const int wait = timeout_ms < 0 ? -1 : RemainingMs(deadline);
    const int n = poll(fds, state ? 3 : 2, wait);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Wait::Error;
    }
    CheckStop();
    if (n == 0) return Wait::TimedOut;
    if ((fds[0].revents | fds[1].revents) & POLLNVAL) return Wait::Error;
    for (int i = 0; i < 2; ++i) ready[i] = (fds[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    if (ready[0] || ready[1]) return Wait::Ready;
  }
}

Wait WaitReadable(int fd, int timeout_ms) { return WaitFd(fd, POLLIN, timeout_ms); }
Wait WaitWritable(int fd, int timeout_ms) { return WaitFd(fd, POLLOUT, timeout_ms); }

void Sleep(int ms) {
  WorkerState* state = detail::Current();
  CheckStop();
  if (ms <= 0) return;
  // Other threads have no stop fd to poll and cannot be asked to stop.
  if (state == nullptr) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    pollfd stop_fd = {state->StopFd(), POLLIN, 0};
    const int left = RemainingMs(deadline);
    const int n = poll(&stop_fd, 1, left);
    CheckStop();
    // An interrupted poll returns -1 and goes round again for the time still left.
    if (n == 0 && RemainingMs(deadline) == 0) return;
  }
}

bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
             const std::function<bool()>& pred, int timeout_ms) {
  WorkerState* state = detail::Current();
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  if (state == nullptr) {
    if (timeout_ms < 0) {
      cv.wait(lock, pred);
      return true;
    }
    return cv.wait_until(lock, deadline, pred);
  }

  // Registered with the caller's mutex held and before the flag is read: a stop is either seen by
  // the check below or notifies cv once the wait has released the mutex.
  auto entry = state->AddWaiter({lock.mutex(), &cv});
  bool stopped = false;
  bool ready = false;
  for (;;) {
    if (state->stop.load()) {
      stopped = true;
      break;
    }
    if (pred()) {
      ready = true;
      break;
    }
    if (timeout_ms < 0) {
      cv.wait(lock);
    } else if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
      // The condition may have come true just as the time ran out, so it is tested once more; a
      // stop still overrides it.
      ready = pred();
      if (state->stop.load()) stopped = true;
      break;
    }
  }
  // Must come before the throw: the entry points to the caller's mutex and condition variable,
  // which may not outlive the unwinding.
  state->RemoveWaiter(entry);
  if (stopped) throw WorkerStopped{};
  return ready;
}

}  // namespace threads
