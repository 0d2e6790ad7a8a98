// The image table: the program's bitmaps and icons as pixel data, by id. The
// program fills it at start-up, before the display starts; the display drivers
// read it, so that no driver includes the program's resources.
#pragma once

#include <cstdint>
#include <span>

namespace ui {

struct Image {
  int id = 0;
  int width = 0;   // the whole image; a strip is count images side by side
  int height = 0;
  int count = 1;   // images in a strip
  // width * height pixels, rows top to bottom, each 0xRRGGBBAA.
  std::span<const std::uint32_t> pixels;
};

// Adds an image, or replaces the one of the same id. The pixels must stay for
// the whole run. An image with no id, no size or too few pixels is refused.
bool AddImage(const Image& image);
// nullptr when the table has no image of that id. Any thread.
const Image* FindImage(int id);

// The program's icon in two sizes (image ids; 0 when not set): what the
// display shows for the program and for its windows that have an icon.
struct ProgramIcon {
  int large = 0;
  int small = 0;
};
void SetProgramIcon(ProgramIcon icon);
ProgramIcon GetProgramIcon();

}  // namespace ui
