// Painting: a window that draws itself gets WM_PAINT after an invalidation and
// draws text between BeginPaint and EndPaint. What it drew is kept by the kernel
// as the window's painted frame, which the display driver shows (and shows again
// on its own exposes) and the automation state reports.
//
// All drawing is clipped by the window's client area: text that starts below it
// is dropped, text running past its right edge is kept whole and cut where it is
// shown. Drawing happens on the user-interface thread (inside WM_PAINT).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"

namespace ui {

// The change bit a driver sees when a window's painted frame is new.
constexpr unsigned kChangePainted = 1u << 8;

// A device context: the window being painted; 0 is none.
using Hdc = std::uint32_t;
constexpr Hdc kNoDc = 0;

struct PaintStruct {
  Hdc hdc = kNoDc;
  bool erase = false;  // the background was erased: earlier drawing is gone
  Rect paint;          // the area to paint (the whole client area)
};

enum class BkMode { Opaque, Transparent };

// The window font's metrics, as the display measures them.
struct TextMetrics {
  int height = 16;           // character height (ascent + descent)
  int external_leading = 0;  // space the font asks for between lines
};

struct DrawnText {
  int x = 0, y = 0;  // top-left corner in client pixels
  std::wstring text;
  bool transparent = false;
};

struct PaintedFrame {
  Rect clip;                    // the client area it was drawn into
  std::uint32_t background = 0;  // 0xRRGGBB, the class's background
  std::vector<DrawnText> texts;  // in drawing order
  std::uint64_t number = 0;      // counts the frames of the window
};

// Starts painting: the window is valid again, the background is erased when an
// invalidation asked for it. kNoDc when the window does not exist.
Hdc BeginPaint(Hwnd window, PaintStruct& ps);
// Ends painting: the frame drawn since BeginPaint becomes the window's frame.
void EndPaint(Hwnd window, const PaintStruct& ps);
// The previous mode.
BkMode SetBkMode(Hdc dc, BkMode mode);
// Draws text with its top-left corner at (x, y); false outside a paint.
bool TextOut(Hdc dc, int x, int y, std::wstring_view text);
TextMetrics GetTextMetrics(Hdc dc);

// Marks the whole client area for repainting (any thread). Many invalidations
// before the window paints give one WM_PAINT. erase: the background is erased
// before the next paint.
bool InvalidateRect(Hwnd window, bool erase);
// Paints an invalid window now: on the user-interface thread WM_PAINT is sent
// at once; from another thread the paint is queued and nobody waits for it.
bool UpdateWindow(Hwnd window);

// Paces the window's paints: at most one every frame_ms (a display frame); a
// paint asked for sooner, by the loop or by UpdateWindow, is held until then.
// The loop is not idle while a paint is held. 0 paints at once (the default).
void SetPaintPacing(Hwnd window, unsigned frame_ms);

// The window's last painted frame; false when it has never painted.
bool GetPaintedFrame(Hwnd window, PaintedFrame& out);
// The part of a drawn text that shows inside the frame's clip (the characters
// that fit before its right edge, as the driver measures them).
std::wstring ShownPart(const PaintedFrame& frame, const DrawnText& text);

}  // namespace ui
