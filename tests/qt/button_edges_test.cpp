// Push buttons that share a border line by overlapping: at a device pixel
// ratio above 1 the one on the left (or above) gives up the shared strip.
#include <gtest/gtest.h>

#include "platform/qt/button_edges.h"

namespace {

TEST(ButtonEdgesTest, TheLeftOrUpperOfTwoOverlappingButtonsEndsWhereTheOtherBegins) {
  const QRect connect(6, 347, 90, 19), disconnect(94, 347, 90, 19);
  struct Case {
    const char* what;
    QRect own;
    std::vector<QRect> neighbours;
    QRect want;
  } cases[] = {
      {"bottom row, left one", connect, {disconnect}, QRect(6, 347, 88, 19)},
      {"bottom row, right one keeps its rectangle", disconnect, {connect}, disconnect},
      {"a row of three, the middle one", disconnect, {connect, QRect(182, 347, 90, 19)}, QRect(94, 347, 88, 19)},
      {"stacked, one pixel shared", QRect(214, 195, 40, 23), {QRect(214, 217, 40, 22)}, QRect(214, 195, 40, 22)},
      {"touching, nothing shared", QRect(214, 195, 40, 22), {QRect(214, 217, 40, 22)}, QRect(214, 195, 40, 22)},
      {"apart", connect, {QRect(300, 347, 90, 19)}, connect},
      {"deep overlap is no border", connect, {QRect(40, 347, 90, 19)}, connect},
      {"corners only", connect, {QRect(94, 364, 90, 19)}, connect},
  };
  for (const Case& c : cases) EXPECT_EQ(qt::ClearOfNeighbours(c.own, c.neighbours), c.want) << c.what;
}

}  // namespace
