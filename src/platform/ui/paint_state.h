// A window's painting state inside the kernel (guarded by the kernel lock).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/paint.h"
#include "platform/ui/types.h"

namespace ui::detail {

struct PaintState {
  bool invalid = false;
  bool erase = false;
  bool paint_queued = false;          // a WM_PAINT is on its way
  std::optional<PaintedFrame> frame;  // the last finished frame
  std::optional<PaintedFrame> drawing;  // between BeginPaint and EndPaint
  BkMode mode = BkMode::Opaque;
  std::uint64_t frames = 0;
  unsigned pacing_ms = 0;
  unsigned long last_paint = 0;  // tick of the last WM_PAINT sent
  bool held = false;             // a paint waits for the next frame (timer below)
};

// The kernel's own timer of a window whose paint is held.
constexpr unsigned kPaintTimerId = 0xFFFFFFF0u;
// The held paint is due (user-interface thread, no lock held).
void PaintTimerDue(Hwnd window);
// True while some window's paint is held (lock held).
bool PaintsHeld();

}  // namespace ui::detail
