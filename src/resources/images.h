// The program's images: bitmap 101 (the command bar's image strip) and the icons
// 1016 (32x32) and 1017 (16x16), as RGBA pixel data drawn in code.
#pragma once

#include <cstdint>
#include <span>

namespace resources {

constexpr int kCommandBarBitmap = 101;  // four 16x16 images: connect, disconnect, options, abort
constexpr int kIconLarge = 1016;
constexpr int kIconSmall = 1017;

struct Image {
  int id = 0;
  int width = 0;   // the whole image; a strip is count images side by side
  int height = 0;
  int count = 1;   // images in a strip
  // width * height pixels, rows top to bottom, each 0xRRGGBBAA.
  std::span<const std::uint32_t> pixels;
};

// nullptr when there is no image of that id. The data lives for the whole run.
const Image* FindImage(int id);

}  // namespace resources
