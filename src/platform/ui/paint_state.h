// A window's painting state inside the kernel (guarded by the kernel lock).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/paint.h"

namespace ui::detail {

struct PaintState {
  bool invalid = false;
  bool erase = false;
  bool paint_queued = false;          // a WM_PAINT is on its way
  std::optional<PaintedFrame> frame;  // the last finished frame
  std::optional<PaintedFrame> drawing;  // between BeginPaint and EndPaint
  BkMode mode = BkMode::Opaque;
  std::uint64_t frames = 0;
};

}  // namespace ui::detail
