// Scroll bars: scroll-bar controls and a dialog's own vertical scroll bar.
#include <algorithm>

#include "platform/threads/threads.h"
#include "platform/ui/controls.h"
#include "platform/ui/kernel_state.h"

namespace ui {

using namespace detail;

namespace {

// id 0 is the dialog's own bar.
Window* Bar(Hwnd dlg, int id) {
  // The dialog's own bar keeps its range and position in the dialog's own window record. Callers
  // must hold k.mutex, both for the lookup and while they use the pointer.
  if (id == 0) return Find(dlg);
  Window* w = FindControl(dlg, id);
  return w != nullptr && w->control == ControlKind::ScrollBar ? w : nullptr;
}

}  // namespace

void SetScrollRange(Hwnd dlg, int id, int min, int max, bool) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  if (w == nullptr) return;
  // std::clamp needs min <= max, so reversed bounds are swapped first. A range of 100 to 0 becomes
  // 0 to 100, and an old position of 150 moves to 100.
  if (max < min) std::swap(min, max);
  w->has_scroll = true;
  w->scroll_min = min;
  w->scroll_max = max;
  w->scroll_pos = std::clamp(w->scroll_pos, min, max);
  MarkDirty(*w, kChangeScroll);
}

void SetScrollPos(Hwnd dlg, int id, int pos, bool) {
  threads::CheckStop();
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  if (w == nullptr) return;
  w->has_scroll = true;
  // Clamped to the range stored at this moment, so a wider range must be set before the position.
  w->scroll_pos = std::clamp(pos, w->scroll_min, w->scroll_max);
  MarkDirty(*w, kChangeScroll);
}

int GetScrollPos(Hwnd dlg, int id) {
  auto& k = K();
  std::lock_guard lock(k.mutex);
  Window* w = Bar(dlg, id);
  return w == nullptr ? 0 : w->scroll_pos;
}

}  // namespace ui
