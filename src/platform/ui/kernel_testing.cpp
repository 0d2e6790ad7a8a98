// Resetting the kernel between tests.
#include "platform/ui/kernel_testing.h"

#include "platform/ui/kernel_state.h"

namespace ui {

// Drops the kernel's windows and other records under its mutex. The handle counter keeps counting,
// so a handle left over from one test does not name a window of the next.
void ResetKernelForTests() {
  auto& k = detail::K();
  std::lock_guard lock(k.mutex);
  k.windows.clear();
  k.top_level.clear();
  k.modals.clear();
  k.classes.clear();
  k.queue.clear();
  k.sends.clear();
  k.timers.clear();
  k.dirty.clear();
  k.changes.clear();
  k.wake_pending = false;
  k.ui_thread_set = false;
  k.ui_waiting = false;
  k.focus = kNoWindow;
  k.well_known.clear();
  k.echo_control = 0;
  k.quit_code = 0;
  k.quit_posted = false;
}

}  // namespace ui
