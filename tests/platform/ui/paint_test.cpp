// Painting: invalidations coalesce into one WM_PAINT, erase and overdraw, text
// clipped by the window, an immediate update on the user-interface thread and
// none waited for from another thread, and the driver told of a new frame.
#include <atomic>
#include <thread>

#include "ui_fixture.h"

namespace uitest {
namespace {

class PaintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(ui::RegisterClass({L"PAINTED", [this](ui::Hwnd h, unsigned m, ui::WParam w, ui::LParam l) -> ui::LResult {
      if (m != ui::WM_PAINT) return ui::DefWindowProc(h, m, w, l);
      ++paints;
      if (!draw) return 0;
      ui::PaintStruct ps;
      ui::Hdc dc = ui::BeginPaint(h, ps);
      erased.push_back(ps.erase);
      if (transparent) ui::SetBkMode(dc, ui::BkMode::Transparent);
      for (const auto& [y, text] : lines) ui::TextOut(dc, 10, y, text);
      ui::EndPaint(h, ps);
      return 0;
    }}));
    window = ui::CreateWindow(L"PAINTED", L"painted");
    ASSERT_NE(window, ui::kNoWindow);
    ui::MoveWindow(window, 0, 0, 100, 60);
  }
  std::vector<ui::DrawnText> Drawn() {
    ui::PaintedFrame f;
    return ui::GetPaintedFrame(window, f) ? f.texts : std::vector<ui::DrawnText>{};
  }
  ui::Hwnd window = ui::kNoWindow;
  std::atomic<int> paints{0};
  bool draw = true;
  bool transparent = false;
  std::vector<bool> erased;
  std::vector<std::pair<int, std::wstring>> lines;
};

TEST_F(PaintTest, InvalidationsBeforeThePaintGiveOneWmPaint) {
  lines = {{0, L"one"}};
  for (int i = 0; i < 50; ++i) ui::InvalidateRect(window, i == 0);
  PumpUntil([] { return false; }, 30);
  EXPECT_EQ(paints, 1);
  ASSERT_EQ(erased, std::vector<bool>{true});  // one erase among them is kept
  ASSERT_EQ(Drawn().size(), 1u);
  EXPECT_EQ(Drawn()[0].text, L"one");

  // A window nobody invalidated is not painted again.
  PumpUntil([] { return false; }, 30);
  EXPECT_EQ(paints, 1);
}

TEST_F(PaintTest, EraseStartsAnEmptyFrameWithoutEraseTextGoesOverTheOld) {
  lines = {{0, L"old"}};
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  lines = {{20, L"new"}};
  ui::InvalidateRect(window, false);
  ui::UpdateWindow(window);
  auto drawn = Drawn();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].text, L"old");
  EXPECT_EQ(drawn[1].text, L"new");

  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, L"new");
  EXPECT_EQ(drawn[0].y, 20);
}

TEST_F(PaintTest, TextIsClippedByTheClientArea) {
  transparent = true;
  // The null driver measures 6 pixels a character: 90 pixels from x = 10.
  lines = {{0, std::wstring(40, L'x')}, {59, L"last row"}, {60, L"below"}, {-5, L"cut at the top"}};
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  ui::PaintedFrame f;
  ASSERT_TRUE(ui::GetPaintedFrame(window, f));
  EXPECT_EQ(f.clip.Width(), 100);
  EXPECT_EQ(f.clip.Height(), 60);
  ASSERT_EQ(f.texts.size(), 3u);  // "below" starts under the window
  EXPECT_TRUE(f.texts[0].transparent);
  EXPECT_EQ(f.texts[0].text.size(), 40u);  // kept whole
  EXPECT_EQ(ui::ShownPart(f, f.texts[0]), std::wstring(15, L'x'));
  EXPECT_EQ(ui::ShownPart(f, f.texts[1]), L"last row");
  EXPECT_EQ(f.texts[2].text, L"cut at the top");
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceOnTheUiThreadAndNeverWaitsElsewhere) {
  lines = {{0, L"now"}};
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  EXPECT_EQ(paints, 1);
  // Valid again: a second update paints nothing.
  ui::UpdateWindow(window);
  EXPECT_EQ(paints, 1);
  // A procedure that does not paint leaves the window valid all the same.
  draw = false;
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  ui::UpdateWindow(window);
  EXPECT_EQ(paints, 2);

  // Another thread's update returns while this thread is not pumping; the
  // paint comes with the loop.
  draw = true;
  lines = {{0, L"later"}};
  std::thread other([this] {
    ui::InvalidateRect(window, true);
    ui::UpdateWindow(window);
  });
  other.join();
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(PumpUntil([this] { return !Drawn().empty() && Drawn()[0].text == L"later"; }));
  EXPECT_EQ(paints, 3);
}

TEST_F(PaintTest, APacedWindowPaintsAtMostOnceAFrameAndHoldsTheLoopBusyMeanwhile) {
  ui::SetPaintPacing(window, 200);
  lines = {{0, L"first"}};
  ui::InvalidateRect(window, true);
  ui::UpdateWindow(window);
  EXPECT_EQ(paints, 1);
  // Within the frame: held, not lost, and the loop is not idle until it comes.
  lines = {{0, L"second"}};
  for (int i = 0; i < 20; ++i) {
    ui::InvalidateRect(window, true);
    ui::UpdateWindow(window);
  }
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(ui::IsIdle());
  ASSERT_TRUE(PumpUntil([this] { return paints == 2; }));
  EXPECT_EQ(Drawn()[0].text, L"second");
  EXPECT_TRUE(ui::IsIdle());
  PumpUntil([] { return false; }, 250);
  EXPECT_EQ(paints, 2);
}

TEST_F(PaintTest, DrawingOutsideAPaintAndOnAGoneWindowDoesNothing) {
  ui::PaintStruct ps;
  EXPECT_FALSE(ui::TextOut(window, 0, 0, L"stray"));
  ui::InvalidateRect(window, true);
  ui::DestroyWindow(window);
  EXPECT_EQ(ui::BeginPaint(window, ps), ui::kNoDc);
  EXPECT_FALSE(ui::InvalidateRect(window, true));
  PumpUntil([] { return false; }, 30);
  EXPECT_EQ(paints, 0);
}

}  // namespace
}  // namespace uitest
