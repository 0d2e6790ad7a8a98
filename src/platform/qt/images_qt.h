// The kernel's image table (platform/ui/images.h) as Qt images and icons.
#pragma once

#include <QIcon>
#include <QImage>

#include "platform/ui/images.h"

namespace qt {

// The whole image of an id; a null image when the table has none.
QImage ResourceImage(int id);
// Image index of a strip (count images side by side); null when out of range.
QImage StripImage(int id, int index);
// An icon of an image that stays smooth at any scale factor: the image with
// copies scaled smoothly for screens of 2 and 3 device pixels a point.
QIcon SmoothIcon(const QImage& image);
// The program's icon in both its sizes.
QIcon WindowIcon(ui::ProgramIcon icon);

}  // namespace qt
