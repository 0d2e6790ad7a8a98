// The program's images: bitmap 101 (the command bar's image strip) and the icons
// 1016 (32x32) and 1017 (16x16), as RGBA pixel data drawn in code.
#pragma once

#include "platform/ui/images.h"

namespace resources {

constexpr int kCommandBarBitmap = 101;  // four 16x16 images: connect, disconnect, options, abort
constexpr int kIconLarge = 1016;
constexpr int kIconSmall = 1017;

using Image = ui::Image;

// nullptr when there is no image of that id. The data lives for the whole run.
const Image* FindImage(int id);

// Puts the images into the kernel's image table and makes the icons the
// program's icon (at start-up, before the display starts).
void InstallImages();

}  // namespace resources
