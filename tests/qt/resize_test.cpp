// The Qt driver's share of the resizable window and the progress bar: the
// window manager's resize goes to the kernel (WM_SIZE) and is never undone,
// the program's own size still reaches the screen, and a progress bar shows
// the kernel's position and text.
#include <QProgressBar>
#include <atomic>

#include "qt_fixture.h"

namespace qttest {
namespace {

class ResizeTest : public QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    ui::RegisterClass({L"RESIZETEST", [this](ui::Hwnd h, unsigned m, ui::WParam wp, ui::LParam lp) -> ui::LResult {
                         if (m == ui::WM_SIZE) last_size = lp;
                         return ui::DefWindowProc(h, m, wp, lp);
                       }});
    window = ui::CreateWindow(L"RESIZETEST", L"Resize");
    ASSERT_NE(window, ui::kNoWindow);
    ui::MoveWindow(window, 0, 0, 400, 300);
  }
  static ui::LParam Pair(int lo, int hi) { return static_cast<ui::LParam>(lo | (hi << 16)); }
  ui::Hwnd window = ui::kNoWindow;
  std::atomic<ui::LParam> last_size{0};
};

TEST_F(ResizeTest, TheWindowManagersResizeReachesTheKernelAndTheProgramsOwnSizeTheScreen) {
  ui::SetWindowMinSize(window, 320, 240);
  Settle();
  QWidget* frame = qt::WidgetOf(window);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->size(), QSize(400, 300));
  EXPECT_EQ(frame->minimumSize(), QSize(320, 240));
  EXPECT_GT(frame->maximumWidth(), 4000) << "not fixed";

  // As the window manager resizes it.
  frame->resize(700, 500);
  EXPECT_TRUE(uitest::PumpUntil([&] { return last_size == Pair(700, 500); }));
  EXPECT_EQ(ui::GetWindowRect(window).Width(), 700);
  EXPECT_EQ(ui::GetWindowRect(window).Height(), 500);
  Settle();
  EXPECT_EQ(frame->size(), QSize(700, 500)) << "the kernel's echo does not undo it";

  // The program's own size goes to the screen.
  ui::MoveWindow(window, 0, 0, 450, 350);
  Settle();
  EXPECT_EQ(frame->size(), QSize(450, 350));

  // A fixed window again.
  ui::SetWindowMinSize(window, 0, 0);
  Settle();
  EXPECT_EQ(frame->minimumSize(), QSize(450, 350));
  EXPECT_EQ(frame->maximumSize(), QSize(450, 350));
}

TEST_F(ResizeTest, AProgressBarShowsTheKernelsPositionAndText) {
  static constexpr ui::ControlTemplate kControls[] = {
      {ui::ControlKind::ProgressBar, 40, L"", 4, 4, 120, 10, ui::kVisible},
  };
  static constexpr ui::DialogTemplate kWithBar{"BAR", L"Bar", 0, 0, 130, 20, ui::kVisible, L"", 8, kControls};
  const ui::Hwnd dlg = ui::CreateDialog(kWithBar, ui::kNoWindow, recorder.Proc());
  ui::SetDlgItemText(dlg, 40, L"42% of 1.0 MB, 12.0 KB/s, 0:50 left");
  ui::ProgressSetPos(dlg, 40, 42);
  Settle();
  auto* bar = Control<QProgressBar>(dlg, 40);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 42);
  EXPECT_EQ(bar->text(), QStringLiteral("42% of 1.0 MB, 12.0 KB/s, 0:50 left"));
  ui::ProgressSetPos(dlg, 40, 250);  // kept in the range
  Settle();
  EXPECT_EQ(ui::ProgressPos(dlg, 40), 100);
  EXPECT_EQ(bar->value(), 100);
}

}  // namespace
}  // namespace qttest
