// Small-screen scrolling: the step of each request, clamping to 0..22, and every
// control moved by 10 pixels a position.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/ui/ui.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "shell/scroll.h"
#include "shell_fixture.h"

namespace {

// Scroll requests go to the small main dialog as WM_VSCROLL messages, and the outcome is checked
// in the scroll_pos global, in the kernel's scroll position and in the top edge of every child
// control. The tops are recorded right after Build, which resets the position to 0, so they
// describe the unscrolled layout. Build makes new windows, so a test that calls it again must also
// record the tops again.
class ScrollTest : public shelltest::MainDialogTest {
 protected:
  void SetUp() override {
    Build(false);
    for (ui::Hwnd child : ui::GetChildren(dialog_)) tops_[child] = ui::GetWindowRect(child).top;
  }
  void Scroll(unsigned request, int thumb = 0) {
    ui::SendMessage(dialog_, ui::WM_VSCROLL, ui::MakeWParam(request, static_cast<unsigned>(thumb)), 0);
  }
  // Every control sits 10 pixels a position above where it started.
  void ExpectMovedBy(int positions) {
    // Without this check an empty or partial table would let the loop pass after comparing few
    // controls or none.
    ASSERT_EQ(tops_.size(), resources::kDlgMain202.controls.size());
    for (const auto& [child, top] : tops_) {
      EXPECT_EQ(ui::GetWindowRect(child).top, top - 10 * positions) << "control " << ui::GetDlgCtrlId(child);
    }
  }
  std::map<ui::Hwnd, int> tops_;
};

TEST_F(ScrollTest, RequestsMoveByTheirStepWithinTheRange) {
  struct Step {
    unsigned request;
    int thumb;
    int pos;  // scroll_pos afterwards
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // A page is two positions, so paging down from 21 would reach 23 and is held at 22. The
  // end-of-scrolling row passes thumb 9 and expects it to be ignored, with the position staying at
  // 4.
  const Case cases[] = {
      {"bottom", {{ui::SB_BOTTOM, 0, 22}}},
      {"thumb beyond the range", {{ui::SB_THUMBPOSITION, 30, 22}}},
      {"thumb track", {{ui::SB_THUMBTRACK, 5, 5}, {ui::SB_THUMBTRACK, 3, 3}}},
      {"lines", {{ui::SB_LINEDOWN, 0, 1}, {ui::SB_LINEDOWN, 0, 2}, {ui::SB_LINEUP, 0, 1}}},
      {"line up at the top", {{ui::SB_LINEUP, 0, 0}}},
      {"pages", {{ui::SB_PAGEDOWN, 0, 2}, {ui::SB_PAGEUP, 0, 0}, {ui::SB_PAGEUP, 0, 0}}},
      {"line down at the bottom", {{ui::SB_BOTTOM, 0, 22}, {ui::SB_LINEDOWN, 0, 22}}},
      {"page down near the bottom", {{ui::SB_THUMBPOSITION, 21, 21}, {ui::SB_PAGEDOWN, 0, 22}}},
      {"top", {{ui::SB_BOTTOM, 0, 22}, {ui::SB_TOP, 0, 0}}},
      {"end of scrolling", {{ui::SB_THUMBTRACK, 4, 4}, {ui::SB_ENDSCROLL, 9, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a new dialog at position 0; the old handles must leave the table
    // because their windows are gone.
    Build(false);
    tops_.clear();
    for (ui::Hwnd child : ui::GetChildren(dialog_)) tops_[child] = ui::GetWindowRect(child).top;
    for (const Step& s : c.steps) {
      Scroll(s.request, s.thumb);
      EXPECT_EQ(scroll_pos, s.pos);
      EXPECT_EQ(ui::GetScrollPos(dialog_, 0), s.pos);
    }
    ExpectMovedBy(c.steps.back().pos);
  }
}

TEST_F(ScrollTest, BottomMovesEveryControlUpBy220Pixels) {
  Scroll(ui::SB_BOTTOM);
  ExpectMovedBy(22);
  Scroll(ui::SB_TOP);
  ExpectMovedBy(0);
}

TEST_F(ScrollTest, StatusScrollBarPagesTheHistoryNotTheDialog) {
  ui::Hwnd bar = ui::GetDlgItem(dialog_, IDC_STATUS_SCROLL);
  ASSERT_NE(bar, ui::kNoWindow);
  // The last argument names the scroll bar control that sent the request; Scroll passes 0 there,
  // which stands for the dialog's own bar.
  ui::SendMessage(dialog_, ui::WM_VSCROLL, ui::MakeWParam(ui::SB_LINEDOWN, 0), static_cast<ui::LParam>(bar));
  EXPECT_EQ(scroll_pos, 0);
  ExpectMovedBy(0);
}

TEST_F(ScrollTest, SetupClampsAKeptPosition) {
  // Set after the dialog was built, so the setup call meets a position outside the range; it must
  // correct both the global and the kernel's copy.
  scroll_pos = 30;
  PrepareMainDialogScrolling(dialog_);
  EXPECT_EQ(scroll_pos, 22);
  EXPECT_EQ(ui::GetScrollPos(dialog_, 0), 22);
}

}  // namespace
