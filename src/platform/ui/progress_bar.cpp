// Progress bars: their range and position.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"

namespace ui {

using namespace detail;

namespace {

// Keeps a progress bar's range and position in the window's scroll fields, with the position held
// inside the range by both setters. Every caller must hold the kernel mutex when it looks up the
// bar, since the pointer is used under that lock. A missing control or one of another kind makes
// the setters do nothing and the getter return 0.
Window* Bar(Hwnd dlg, int id) {
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->control == ControlKind::ProgressBar ? w : nullptr;
}

}  // namespace

void ProgressSetRange(Hwnd dlg, int id, int min, int max) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  if (w == nullptr) return;
  if (max < min) std::swap(min, max);
  // An unchanged range returns early, so repeated calls cause no redraw.
  if (w->scroll_min == min && w->scroll_max == max) return;
  w->scroll_min = min;
  w->scroll_max = max;
  // Narrowing the range can move the position: 80 in 0 to 100 becomes 50 when the range becomes 0
  // to 50.
  w->scroll_pos = std::clamp(w->scroll_pos, min, max);
  MarkDirty(*w, kChangeScroll);
}

void ProgressSetPos(Hwnd dlg, int id, int pos) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  if (w == nullptr) return;
  pos = std::clamp(pos, w->scroll_min, w->scroll_max);
  if (w->scroll_pos == pos) return;
  w->scroll_pos = pos;
  MarkDirty(*w, kChangeScroll);
}

int ProgressPos(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  return w == nullptr ? 0 : w->scroll_pos;
}

}  // namespace ui
