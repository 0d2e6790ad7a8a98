// Painting: invalidation, WM_PAINT, the drawing calls and the painted frame.
#include "platform/ui/paint.h"

#include <algorithm>
#include <utility>

#include "platform/threads/threads.h"
#include "platform/ui/kernel_state.h"
#include "platform/ui/platform.h"

namespace ui {

using namespace detail;

namespace {

PaintState& StateOf(Window& w) {
  if (!w.paint) w.paint = std::make_unique<PaintState>();
  return *w.paint;
}

std::uint32_t BackgroundOf(const Window& w) {
  auto it = K().classes.find(w.class_name);
  return it == K().classes.end() ? 0xC0C0C0 : it->second.background;
}

Rect ClientOf(const Window& w) { return {0, 0, w.pixels.Width(), w.pixels.Height()}; }

// Sends WM_PAINT when the window is still invalid; a procedure that did not
// paint leaves it valid all the same, so that it is not asked again and again.
// A paced window painted less than a frame ago is held until its frame.
void PaintNow(Hwnd h) {
  {
    std::lock_guard lock(K().mutex);
    Window* w = Find(h);
    if (w == nullptr || !w->paint || !w->paint->invalid) return;
    PaintState& p = *w->paint;
    const unsigned long now = threads::TickCount();
    if (p.pacing_ms != 0 && p.last_paint != 0 && now - p.last_paint < p.pacing_ms) {
      if (!p.held) {
        p.held = true;
        K().timers.push_back({h, kPaintTimerId, p.pacing_ms, p.last_paint + p.pacing_ms});
      }
      return;
    }
    p.last_paint = now;
  }
  SendMessage(h, WM_PAINT, 0, 0);
  std::lock_guard lock(K().mutex);
  if (Window* w = Find(h); w != nullptr && w->paint) w->paint->invalid = false;
}

// Queues the paint of an invalid window once (lock held).
bool QueuePaint(Window& w) {
  PaintState& p = StateOf(w);
  if (p.paint_queued) return false;
  p.paint_queued = true;
  const Hwnd h = w.handle;
  QueueItem item;
  item.task = [h] {
    {
      std::lock_guard lock(K().mutex);
      Window* w = Find(h);
      if (w == nullptr || !w->paint) return;
      w->paint->paint_queued = false;
    }
    PaintNow(h);
  };
  K().queue.push_back(std::move(item));
  return true;
}

// The frame being drawn through dc (lock held); nullptr outside a paint.
PaintedFrame* Drawing(Hdc dc, Window** window = nullptr) {
  Window* w = Find(dc);
  if (w == nullptr || !w->paint || !w->paint->drawing) return nullptr;
  if (window != nullptr) *window = w;
  return &*w->paint->drawing;
}

}  // namespace

namespace detail {

void PaintTimerDue(Hwnd h) {
  {
    std::lock_guard lock(K().mutex);
    std::erase_if(K().timers, [h](const Timer& t) { return t.window == h && t.id == kPaintTimerId; });
    Window* w = Find(h);
    if (w == nullptr || !w->paint) return;
    w->paint->held = false;
  }
  PaintNow(h);
}

bool PaintsHeld() {
  for (const Timer& t : K().timers) {
    if (t.id == kPaintTimerId) return true;
  }
  return false;
}

}  // namespace detail

void SetPaintPacing(Hwnd h, unsigned frame_ms) {
  std::lock_guard lock(K().mutex);
  if (Window* w = Find(h)) StateOf(*w).pacing_ms = frame_ms;
}

Hdc BeginPaint(Hwnd h, PaintStruct& ps) {
  std::lock_guard lock(K().mutex);
  ps = PaintStruct{};
  Window* w = Find(h);
  if (w == nullptr) return kNoDc;
  PaintState& p = StateOf(*w);
  PaintedFrame frame;
  // Without an erase the new drawing goes over what is there.
  if (!p.erase && p.frame) frame = *p.frame;
  frame.clip = ClientOf(*w);
  frame.background = BackgroundOf(*w);
  p.drawing = std::move(frame);
  ps.hdc = h;
  ps.erase = p.erase;
  ps.paint = ClientOf(*w);
  p.invalid = false;
  p.erase = false;
  p.mode = BkMode::Opaque;
  return h;
}

void EndPaint(Hwnd h, const PaintStruct&) {
  std::lock_guard lock(K().mutex);
  Window* w = Find(h);
  if (w == nullptr || !w->paint || !w->paint->drawing) return;
  PaintState& p = *w->paint;
  p.frame = std::move(p.drawing);
  p.drawing.reset();
  p.frame->number = ++p.frames;
  MarkDirty(*w, kChangePainted);
}

BkMode SetBkMode(Hdc dc, BkMode mode) {
  std::lock_guard lock(K().mutex);
  Window* w = Find(dc);
  if (w == nullptr || !w->paint) return BkMode::Opaque;
  return std::exchange(w->paint->mode, mode);
}

bool TextOut(Hdc dc, int x, int y, std::wstring_view text) {
  std::lock_guard lock(K().mutex);
  Window* w = nullptr;
  PaintedFrame* frame = Drawing(dc, &w);
  if (frame == nullptr) return false;
  // Clipped by the window: text that starts below or right of the client area
  // shows nothing and is not kept.
  if (y >= frame->clip.bottom || x >= frame->clip.right) return true;
  frame->texts.push_back({x, y, std::wstring(text), w->paint->mode == BkMode::Transparent});
  return true;
}

TextMetrics GetTextMetrics(Hdc) { return CurrentDriver().GetTextMetrics(); }

bool InvalidateRect(Hwnd h, bool erase) {
  bool wake = false;
  {
    std::lock_guard lock(K().mutex);
    Window* w = Find(h);
    if (w == nullptr) return false;
    PaintState& p = StateOf(*w);
    p.invalid = true;
    p.erase = p.erase || erase;
    wake = QueuePaint(*w);
  }
  if (wake) WakeDriver();
  return true;
}

bool UpdateWindow(Hwnd h) {
  bool here = false;
  {
    std::lock_guard lock(K().mutex);
    Window* w = Find(h);
    if (w == nullptr) return false;
    if (!w->paint || !w->paint->invalid) return true;
    here = OnUiThread();
    // Another thread never waits for a repaint: the queued paint does it.
    if (!here) QueuePaint(*w);
  }
  if (here) {
    PaintNow(h);
  } else {
    WakeDriver();
  }
  return true;
}

bool GetPaintedFrame(Hwnd h, PaintedFrame& out) {
  std::lock_guard lock(K().mutex);
  Window* w = Find(h);
  if (w == nullptr || !w->paint || !w->paint->frame) return false;
  out = *w->paint->frame;
  return true;
}

std::wstring ShownPart(const PaintedFrame& frame, const DrawnText& t) {
  const int room = frame.clip.right - t.x;
  if (room <= 0) return {};
  const Driver& d = CurrentDriver();
  if (d.MeasureText(t.text) <= room) return t.text;
  // The longest prefix that fits (widths only grow with length).
  std::size_t lo = 0, hi = t.text.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (d.MeasureText(std::wstring_view(t.text).substr(0, mid)) <= room) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return t.text.substr(0, lo);
}

}  // namespace ui
