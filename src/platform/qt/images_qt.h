// The program's images (bitmap 101, icons 1016 and 1017) as Qt images.
#pragma once

#include <QIcon>
#include <QImage>

namespace qt {

// The whole image of a resource id; a null image when there is none.
QImage ResourceImage(int id);
// Image index of a strip (count images side by side); null when out of range.
QImage StripImage(int id, int index);
// An icon of an image that stays smooth at any scale factor: the image with
// copies scaled smoothly for screens of 2 and 3 device pixels a point.
QIcon SmoothIcon(const QImage& image);
// The window icon: both icon sizes.
QIcon WindowIcon(int large_id, int small_id);

}  // namespace qt
