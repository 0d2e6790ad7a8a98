// The stretched main dialog: the file columns of a wider list view and the
// controls of a larger window, beside their lists and spread along their rows.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "shell/main_layout.h"

namespace {

TEST(MainLayout, DateAndSizeGrowToTheirWidestTextsFirstThenNameTakesTheRest) {
  struct Case {
    int extra;
    FileColumnWidths want;
  } const cases[] = {
      {0, {90, 55, 50}},     // the template's widths
      {-5, {90, 55, 50}},    // never narrower
      {30, {90, 85, 50}},    // Date first
      {90, {90, 130, 65}},   // then Size
      {400, {400, 130, 65}}, // then Name takes everything else
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    const FileColumnWidths w = StretchFileColumns(c.extra, 130, 65);
    EXPECT_EQ(w.name, c.want.name);
    EXPECT_EQ(w.date, c.want.date);
    EXPECT_EQ(w.size, c.want.size);
  }
  // Columns already wide enough for their texts keep their width.
  const FileColumnWidths wide = StretchFileColumns(40, 30, 30);
  EXPECT_EQ(wide.name, 130);
  EXPECT_EQ(wide.date, 55);
  EXPECT_EQ(wide.size, 50);
}

ui::Rect Stretched(int id, ui::Rect r, int dx, int dy) {
  StretchMainControl(id, dx, dy, r);
  return r;
}

bool Same(const ui::Rect& a, const ui::Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MainLayout, NoExtraRoomLeavesEveryControlWhereItWas) {
  const ui::Rect r{10, 20, 110, 60};
  for (int id : {IDC_LOCAL_HEADING, IDC_LOCAL_FILES, IDC_REMOTE_DIRS, IDC_REMOTE_DELETE, IDC_SEND, IDC_TYPE_L8,
                 IDC_STATUS_SCROLL, IDC_CONNECT, IDC_CLOSE, IDC_TRANSFER_PROGRESS}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Same(Stretched(id, r, 0, 0), r));
  }
}

TEST(MainLayout, PanesShareTheWidthListsTheHeightButtonsStayBesideTheirLists) {
  const int dx = 101, dy = 90;  // left pane 50, right pane 51; dirs 30, files 60
  const ui::Rect local_dirs = Stretched(IDC_LOCAL_DIRS, {10, 50, 280, 160}, dx, dy);
  const ui::Rect local_files = Stretched(IDC_LOCAL_FILES, {10, 166, 280, 326}, dx, dy);
  const ui::Rect local_chdir = Stretched(IDC_LOCAL_CHDIR, {286, 54, 340, 82}, dx, dy);
  const ui::Rect local_view = Stretched(IDC_LOCAL_VIEW, {286, 212, 340, 240}, dx, dy);
  const ui::Rect remote_dirs = Stretched(IDC_REMOTE_DIRS, {390, 50, 660, 160}, dx, dy);
  const ui::Rect remote_files = Stretched(IDC_REMOTE_FILES, {390, 166, 660, 326}, dx, dy);
  const ui::Rect remote_chdir = Stretched(IDC_REMOTE_CHDIR, {666, 54, 720, 82}, dx, dy);
  const ui::Rect remote_delete = Stretched(IDC_REMOTE_DELETE, {666, 268, 720, 296}, dx, dy);
  const ui::Rect receive = Stretched(IDC_RECEIVE, {354, 200, 384, 230}, dx, dy);
  EXPECT_TRUE(Same(local_dirs, {10, 50, 330, 190}));
  EXPECT_TRUE(Same(local_files, {10, 196, 330, 416}));
  EXPECT_TRUE(Same(local_chdir, {336, 54, 390, 82}));
  EXPECT_TRUE(Same(local_view, {336, 242, 390, 270}));
  EXPECT_TRUE(Same(remote_dirs, {440, 50, 761, 190}));
  EXPECT_TRUE(Same(remote_files, {440, 196, 761, 416}));
  EXPECT_TRUE(Same(remote_chdir, {767, 54, 821, 82}));
  EXPECT_TRUE(Same(remote_delete, {767, 298, 821, 326}));
  // The transfer buttons stay halfway down the grown file lists.
  EXPECT_TRUE(Same(receive, {404, 260, 434, 290}));
}

TEST(MainLayout, BottomRowsMoveDownAndSpreadAcrossTheWidth) {
  const int dx = 120, dy = 40;
  EXPECT_TRUE(Same(Stretched(IDC_STATUS_FRAME, {8, 346, 720, 422}, dx, dy), {8, 386, 840, 462}));
  EXPECT_TRUE(Same(Stretched(IDC_STATUS_SCROLL, {700, 356, 720, 420}, dx, dy), {820, 396, 840, 460}));
  EXPECT_TRUE(Same(Stretched(IDC_TYPE_BINARY, {348, 330, 418, 350}, dx, dy), {408, 370, 478, 390}));
  EXPECT_TRUE(Same(Stretched(IDC_RECEIVED_BYTES, {550, 330, 644, 346}, dx, dy), {670, 370, 764, 386}));
  EXPECT_TRUE(Same(Stretched(IDC_TRANSFER_PROGRESS, {104, 328, 544, 348}, dx, dy), {104, 368, 664, 388}));
  // Six buttons that touch end to end keep touching, each 20 pixels wider.
  const int row[] = {IDC_CONNECT, IDC_DISCONNECT, IDC_ABORT, IDC_OPTIONS, IDC_ABOUT, IDC_CLOSE};
  int right = -1;
  for (int i = 0; i < 6; ++i) {
    const ui::Rect b = Stretched(row[i], {8 + 118 * i, 428, 128 + 118 * i, 452}, dx, dy);
    EXPECT_EQ(b.Width(), 140) << i;
    EXPECT_EQ(b.top, 468);
    if (right >= 0) EXPECT_EQ(b.left, right - 2) << "as close as in the template";
    right = b.right;
  }
  EXPECT_EQ(right, 128 + 118 * 5 + dx);
}

}  // namespace
