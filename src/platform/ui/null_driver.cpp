// The null driver's wake and wait: the loop of a driver that has no events of
// its own sleeps on a condition variable until woken or timed out.
#include "platform/ui/null_driver.h"

#include <chrono>

namespace ui {

void NullDriver::Wake() {
  std::lock_guard lock(wake_mutex_);
  woken_ = true;
  wake_cv_.notify_all();
}

void NullDriver::WaitForWork(int timeout_ms) {
  std::unique_lock lock(wake_mutex_);
  if (timeout_ms < 0) {
    wake_cv_.wait(lock, [&] { return woken_; });
  } else {
    wake_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return woken_; });
  }
  woken_ = false;
}

}  // namespace ui
