// The kernel's image table as Qt images, strip cells and smooth icons.
#include "platform/qt/images_qt.h"

#include <QPixmap>

namespace qt {

// Turns the kernel's packed pixels into QImages and builds icons from them. ResourceImage does the
// conversion, StripImage cuts one cell out of its result, and WindowIcon passes its result through
// SmoothIcon. A failed lookup travels on as a null QImage, which both icon builders skip, so the
// worst outcome is an empty icon.
QImage ResourceImage(int id) {
  const ui::Image* image = id == 0 ? nullptr : ui::FindImage(id);
  if (image == nullptr || image->width <= 0 || image->height <= 0 ||
      image->pixels.size() < static_cast<std::size_t>(image->width) * image->height) {
    return {};
  }
  QImage out(image->width, image->height, QImage::Format_ARGB32);
  for (int y = 0; y < image->height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image->width; ++x) {
      const std::uint32_t p = image->pixels[static_cast<std::size_t>(y) * image->width + x];  // 0xRRGGBBAA
      // Moves alpha from the lowest byte to the highest: 0x11223380 is red 0x11, green 0x22, blue
      // 0x33, alpha 0x80 and is stored as 0x80112233.
      line[x] = qRgba(static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                      static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
    }
  }
  return out;
}

QImage StripImage(int id, int index) {
  const ui::Image* image = ui::FindImage(id);
  if (image == nullptr || image->count <= 0 || index < 0 || index >= image->count) return {};
  const QImage all = ResourceImage(id);
  if (all.isNull()) return {};
  // A strip 64 wide with 4 images has cells of 16, so index 2 starts at x 32.
  const int w = image->width / image->count;
  return all.copy(index * w, 0, w, image->height);
}

QIcon SmoothIcon(const QImage& image) {
  QIcon icon;
  if (image.isNull()) return icon;
  icon.addPixmap(QPixmap::fromImage(image));
  for (int ratio : {2, 3}) {
    QPixmap scaled = QPixmap::fromImage(
        image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Without the ratio a 16 by 16 image doubled to 32 would count as a larger icon, not as a
    // sharper one of 16 points.
    scaled.setDevicePixelRatio(ratio);
    icon.addPixmap(scaled);
  }
  return icon;
}

QIcon WindowIcon(ui::ProgramIcon program) {
  QIcon icon;
  for (int id : {program.large, program.small}) {
    const QImage image = ResourceImage(id);
    if (image.isNull()) continue;
    for (const QSize& size : SmoothIcon(image).availableSizes()) icon.addPixmap(SmoothIcon(image).pixmap(size));
  }
  return icon;
}

}  // namespace qt
