// A tiny RGBA canvas for drawing the program's images in code.
#pragma once

#include <cstdint>
#include <vector>

namespace resources {

// 0xRRGGBBAA.
constexpr std::uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) {
  return (r << 24) | (g << 16) | (b << 8) | a;
}

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(width * height, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  // Drawing is clipped to the canvas.
  void Set(int x, int y, std::uint32_t color);
  void FillRect(int x, int y, int w, int h, std::uint32_t color);
  void FrameRect(int x, int y, int w, int h, std::uint32_t color);
  void Line(int x0, int y0, int x1, int y1, std::uint32_t color);
  void FillCircle(int cx, int cy, int r, std::uint32_t color);
  // Copies another canvas in at (x, y).
  void Blit(const Canvas& from, int x, int y);

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace resources
