// The image table and the program's icon.
#include "platform/ui/images.h"

#include <map>
#include <mutex>

namespace ui {
namespace {

struct Table {
  std::mutex mutex;
  std::map<int, Image> images;  // nodes stay put: FindImage hands out pointers
  ProgramIcon icon;
};

Table& T() {
  static Table table;
  return table;
}

}  // namespace

bool AddImage(const Image& image) {
  // A 32 x 16 strip needs at least 512 pixels; a longer span is accepted. The factors are widened
  // before the multiplication so that it cannot overflow int.
  if (image.id == 0 || image.width <= 0 || image.height <= 0 || image.count <= 0 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return false;
  }
  auto& t = T();
  std::lock_guard lock(t.mutex);
  // Copies the description only: the span still points at the caller's pixels.
  t.images[image.id] = image;
  return true;
}

const Image* FindImage(int id) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  auto it = t.images.find(id);
  // The pointer is used after the lock is released. It stays valid because no function here erases
  // an entry.
  return it == t.images.end() ? nullptr : &it->second;
}

void SetProgramIcon(ProgramIcon icon) {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  t.icon = icon;
}

ProgramIcon GetProgramIcon() {
  auto& t = T();
  std::lock_guard lock(t.mutex);
  return t.icon;
}

}  // namespace ui
