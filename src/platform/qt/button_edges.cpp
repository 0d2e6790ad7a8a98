// Trimming a push button's rectangle where it shares a border with a neighbour.
#include "platform/qt/button_edges.h"

#include <algorithm>

namespace qt {
namespace {

// At most this many pixels of overlap count as a shared border.
constexpr int kSharedBorder = 3;

}  // namespace

QRect ClearOfNeighbours(QRect own, const std::vector<QRect>& neighbours) {
  const QRect start = own;
  for (const QRect& n : neighbours) {
    const QRect shared = start.intersected(n);
    if (shared.isEmpty() || n == start) continue;
    const bool side_by_side = shared.height() * 2 >= std::min(start.height(), n.height());
    const bool stacked = shared.width() * 2 >= std::min(start.width(), n.width());
    if (side_by_side && shared.width() <= kSharedBorder && n.left() > start.left()) {
      own.setRight(std::min(own.right(), n.left() - 1));
    } else if (stacked && shared.height() <= kSharedBorder && n.top() > start.top()) {
      own.setBottom(std::min(own.bottom(), n.top() - 1));
    }
  }
  return own;
}

}  // namespace qt
