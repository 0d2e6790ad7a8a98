// Canvas drawing: pixels (clipped to the canvas), filled and framed rectangles,
// lines, filled circles and copying one canvas into another.
#include "resources/canvas.h"

#include <cstdlib>

namespace resources {

void Canvas::Set(int x, int y, std::uint32_t color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = color;
}

void Canvas::FillRect(int x, int y, int w, int h, std::uint32_t color) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) Set(i, j, color);
}

void Canvas::FrameRect(int x, int y, int w, int h, std::uint32_t color) {
  Line(x, y, x + w - 1, y, color);
  Line(x, y + h - 1, x + w - 1, y + h - 1, color);
  Line(x, y, x, y + h - 1, color);
  Line(x + w - 1, y, x + w - 1, y + h - 1, color);
}

// Bresenham's algorithm with dy kept negative, so err carries both deltas; one pass may step x, y
// or both, and the end point is drawn too.
void Canvas::Line(int x0, int y0, int x1, int y1, std::uint32_t color) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, color);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void Canvas::FillCircle(int cx, int cy, int r, std::uint32_t color) {
  for (int j = -r; j <= r; ++j)
    for (int i = -r; i <= r; ++i)
      if (i * i + j * j <= r * r + r / 2) Set(cx + i, cy + j, color);
}

void Canvas::Blit(const Canvas& from, int x, int y) {
  for (int j = 0; j < from.height_; ++j)
    for (int i = 0; i < from.width_; ++i) {
      std::uint32_t p = from.pixels_[static_cast<std::size_t>(j) * from.width_ + i];
      // Zero alpha leaves the target pixel alone; other values overwrite it without blending.
      if (p & 0xFF) Set(x + i, y + j, p);
    }
}

}  // namespace resources
