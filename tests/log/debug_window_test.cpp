// The debug window on the window kernel: created with the lines logged before
// it, painted from its first visible line, the scroll table, the commands it
// passes on, hiding, copying, and a burst of lines from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ftp/connection.h"
#include "log/debug_line_store.h"
#include "log/debug_window.h"
#include "log/log.h"
#include "log/status_history.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/kernel_testing.h"
#include "platform/ui/null_driver.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace {

// The headless driver's measures (base units 8 x 16, a 20-pixel line, 6 pixels
// a character) without its echo of every line.
class MeasuringDriver : public ui::NullDriver {
 public:
  std::string Name() const override { return "measuring"; }
  bool CanAnswerPrompts() const override { return false; }
  ui::TextMetrics GetTextMetrics() const override { return {16, 4}; }
};

// Numbers start at 1 while store positions start at 0, so position i holds Line(i + 1) until the
// store drops its oldest lines.
std::wstring Line(int n) { return L"line " + std::to_wstring(n); }

// Gives each test a fresh kernel, driver, log and status history. Open creates the window and
// waits for its first paint, Request scrolls and waits again, and the other helpers read the
// painted frame, the window state or the line store.
class DebugWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window goes before the kernel that holds it is reset, and the driver is installed after
    // the reset so that it serves the new kernel.
    DestroyDebugWindow();
    ui::ResetKernelForTests();
    ui::InstallDriver(std::make_unique<MeasuringDriver>());
    ResetStatusHistory();
    ReleaseLog();
    program_options.verbose = 0;
    in_command = 0;
  }
  void TearDown() override {
    // Same order as in SetUp: the window first, then the kernel, and the driver last.
    DestroyDebugWindow();
    // One test points this global at a window of its own, which does not outlive the kernel reset
    // below.
    main_dialog = ui::kNoWindow;
    in_command = 0;
    ReleaseLog();
    ResetStatusHistory();
    ui::ResetKernelForTests();
    ui::ShutdownDriver();
  }
  // Creates the window over the lines logged so far and lets it paint.
  ui::Hwnd Open() {
    EXPECT_EQ(CreateDebugWindow(0), 1);
    const ui::Hwnd w = DebugWindow();
    Settle();
    return w;
  }
  ui::PaintedFrame Frame() {
    ui::PaintedFrame f;
    ui::GetPaintedFrame(DebugWindow(), f);
    return f;
  }
  // Pumps until the window has caught up with every line.
  void Settle() {
    // Idle also means that no paint is held for its display frame.
    uitest::PumpUntil([] { return !DebugLineStoreSnapshot().refresh_posted && ui::IsIdle(); }, 10000);
  }
  // Zero-based position in the store of the line at the top of the view.
  int First() { return DebugLineStoreSnapshot().first_visible; }
  // The line drawn at the top, and the y of every drawn line in order.
  std::wstring Top() {
    auto f = Frame();
    return f.texts.empty() ? L"" : f.texts.front().text;
  }
  // Expects the rows for a view that starts at position first in a store of count lines. With
  // first 25 and count 30 there are 5 rows, Line(26) to Line(30); with first 30 there are none. It
  // holds only while no line has left the store, because row i is taken to be Line(first + i + 1).
  void CheckRows(int first, int count) {
    auto f = Frame();
    const int shown = std::max(0, std::min(20, count - first));
    // Fatal, since the loop indexes the drawn texts.
    ASSERT_EQ(static_cast<int>(f.texts.size()), std::min(shown, count)) << "first " << first;
    for (int i = 0; i < shown; ++i) {
      EXPECT_EQ(f.texts[i].text, Line(first + i + 1));
      EXPECT_EQ(f.texts[i].x, 20);
      EXPECT_EQ(f.texts[i].y, i * 20);
      EXPECT_TRUE(f.texts[i].transparent);
    }
  }
  ui::WindowSnapshot Snapshot() {
    ui::WindowSnapshot s;
    ui::GetWindowSnapshot(DebugWindow(), s);
    return s;
  }
  // Settles after the request, so the caller can read the new position and frame at once. A failed
  // ASSERT leaves this helper only; the test itself goes on.
  void Request(unsigned code, int pos = 0) {
    ASSERT_EQ(ui::input::Scroll(DebugWindow(), 0, code, pos), "");
    Settle();
  }
};

TEST_F(DebugWindowTest, CreatedHiddenWithTheLinesLoggedBeforeAndTheViewAtTheirEnd) {
  for (int n = 1; n <= 25; ++n) LogText(Line(n));
  const ui::Hwnd w = Open();
  ASSERT_NE(w, ui::kNoWindow);
  ui::WindowSnapshot s = Snapshot();
  EXPECT_EQ(s.text, L"CORVANE Debug");
  EXPECT_EQ(s.class_name, L"WSDBUGWNDCLASS");
  EXPECT_FALSE(s.visible);
  // 40, 40 and 200 x 200 dialog units with base units 8 x 16.
  EXPECT_EQ(s.pixels.left, 80);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height: 40 * 8 / 4 and 40 * 16 / 8 both give 80, and 200 units give 400 pixels in either
  // direction.
  EXPECT_EQ(s.pixels.top, 80);
  EXPECT_EQ(s.pixels.Width(), 400);
  EXPECT_EQ(s.pixels.Height(), 400);
  EXPECT_TRUE(s.has_scroll);
  EXPECT_EQ(s.scroll_min, 0);
  EXPECT_EQ(s.scroll_max, 100);
  // Painted while hidden: the last 20 of the 25 lines, from the top.
  EXPECT_EQ(First(), 5);
  CheckRows(5, 25);
  DebugLineStore store = DebugLineStoreSnapshot();
  EXPECT_EQ(store.line_height, 20);
  // 400 pixels of height divided by 20 pixels a line.
  EXPECT_EQ(store.visible_lines, 20);

  OpenDebugWindow();
  EXPECT_TRUE(ui::IsWindowVisible(w));
  EXPECT_EQ(DebugWindow(), w);  // one window, shown again
}

TEST_F(DebugWindowTest, WithTwentyVisibleEachNewLineScrollsTheViewByOne) {
  for (int n = 1; n <= 20; ++n) LogText(Line(n));
  Open();
  ASSERT_EQ(First(), 0);
  for (int n = 21; n <= 30; ++n) {
    LogText(Line(n));
    // Settling after each line makes every single step visible; lines logged together could share
    // one paint.
    Settle();
    EXPECT_EQ(First(), n - 20) << n;
    EXPECT_EQ(Snapshot().scroll_pos, n - 20);
  }
  CheckRows(10, 30);
  // The store holds 90: at its end the view stays and the lines move under it.
  for (int n = 31; n <= 95; ++n) LogText(Line(n));
  Settle();
  EXPECT_EQ(First(), 70);
  auto f = Frame();
  ASSERT_EQ(f.texts.size(), 20u);
  EXPECT_EQ(f.texts.front().text, Line(76));
  EXPECT_EQ(f.texts.back().text, Line(95));
  EXPECT_EQ(f.texts.back().y, 380);
}

TEST_F(DebugWindowTest, ScrollRequestsFollowTheTable) {
  for (int n = 1; n <= 30; ++n) LogText(Line(n));
  Open();
  // A page is 10 lines, half of the view, so 15 goes up to 5. A line down stops at the last line,
  // position 29, but a page down or a thumb position may reach 30, one past it, where the view is
  // empty.
  struct Case {
    int from;
    unsigned request;
    int pos;
    int to;
  } cases[] = {
      {10, ui::SB_LINEUP, 0, 9},        {0, ui::SB_LINEUP, 0, 0},
      {10, ui::SB_LINEDOWN, 0, 11},     {29, ui::SB_LINEDOWN, 0, 29},
      {15, ui::SB_PAGEUP, 0, 5},        {10, ui::SB_PAGEUP, 0, 0},
      {10, ui::SB_PAGEDOWN, 0, 20},     {25, ui::SB_PAGEDOWN, 0, 30},
      {0, ui::SB_THUMBPOSITION, 7, 7},  {0, ui::SB_THUMBPOSITION, 99, 30},
      {12, ui::SB_TOP, 0, 12},          {12, ui::SB_THUMBTRACK, 3, 12},
  };
  for (const Case& c : cases) {
    // A thumb position goes straight to the wanted line, which puts each case at its start
    // whatever the case before it did.
    Request(ui::SB_THUMBPOSITION, c.from);
    ASSERT_EQ(First(), c.from);
    // Taken after the positioning, so only the request under test can change the frame number.
    const auto frame_before = Frame().number;
    Request(c.request, c.pos);
    EXPECT_EQ(First(), c.to) << c.from << " request " << c.request;
    EXPECT_EQ(Snapshot().scroll_pos, c.to) << c.from << " request " << c.request;
    CheckRows(c.to, 30);
    // The five requests repaint even when the line stays; others do nothing.
    const bool repainted = Frame().number != frame_before;
    // Relies on the order of the request codes: the five handled ones are not above
    // SB_THUMBPOSITION, while SB_THUMBTRACK and SB_TOP are.
    EXPECT_EQ(repainted, c.request <= ui::SB_THUMBPOSITION) << c.request;
  }
}

TEST_F(DebugWindowTest, PageDownNearTheEndEmptiesTheViewAndLineUpBringsBackTheLastLine) {
  for (int n = 1; n <= 30; ++n) LogText(Line(n));
  Open();
  Request(ui::SB_THUMBPOSITION, 25);
  // 25 plus a page of 10 would be 35, which is held at the line count of 30.
  Request(ui::SB_PAGEDOWN);
  EXPECT_EQ(First(), 30);
  EXPECT_TRUE(Frame().texts.empty());
  Request(ui::SB_LINEUP);
  EXPECT_EQ(First(), 29);
  ASSERT_EQ(Frame().texts.size(), 1u);
  EXPECT_EQ(Top(), Line(30));
  EXPECT_EQ(Frame().texts[0].y, 0);
}

TEST_F(DebugWindowTest, ALongLineIsDrawnWholeAndClippedAtTheRightEdge) {
  const std::wstring long_line = L"START" + std::wstring(250, L'=');
  LogText(long_line);
  Open();
  auto f = Frame();
  ASSERT_EQ(f.texts.size(), 1u);
  EXPECT_EQ(f.texts[0].text, long_line);
  // 380 pixels from x = 20 at 6 pixels a character.
  EXPECT_EQ(ui::ShownPart(f, f.texts[0]), long_line.substr(0, 63));
}

TEST_F(DebugWindowTest, CommandsWhileInCommandAndThosePassedToTheMainDialog) {
  std::vector<int> reached;
  ASSERT_TRUE(ui::RegisterClass({L"MAINDLG", [&](ui::Hwnd h, unsigned m, ui::WParam w, ui::LParam l) -> ui::LResult {
    if (m == ui::WM_COMMAND) reached.push_back(static_cast<int>(ui::LoWord(w)));
    return ui::DefWindowProc(h, m, w, l);
  }}));
  main_dialog = ui::CreateWindow(L"MAINDLG", L"main");
  const ui::Hwnd w = Open();
  struct Case {
    int id;
    int busy;
    bool passed;
  } cases[] = {
      {CMD_MENU_ABOUT, 0, true}, {CMD_MENU_CLOSE, 0, true}, {CMD_MENU_ABOUT, 1, false}, {CMD_MENU_CLOSE, 1, true}, {IDC_CONNECT, 0, false}, {IDC_CLOSE, 1, false},
  };
  for (const Case& c : cases) {
    reached.clear();
    in_command = c.busy;
    ui::SendMessage(w, ui::WM_COMMAND, ui::MakeWParam(c.id, 0), 0);
    EXPECT_EQ(reached, c.passed ? std::vector<int>{c.id} : std::vector<int>{}) << c.id << " busy " << c.busy;
    EXPECT_TRUE(ui::IsWindow(w));
  }
}

TEST_F(DebugWindowTest, EscapeAndTheCloseBoxHideTheWindowCopyTakesViewOrStore) {
  for (int n = 1; n <= 30; ++n) LogText(Line(n));
  Open();
  const ui::Hwnd w = DebugWindow();
  OpenDebugWindow();
  ASSERT_TRUE(ui::IsWindowVisible(w));
  ASSERT_EQ(ui::input::Key(w, 0, ui::VK_ESCAPE), "");
  // The key takes effect through the message loop, so the test pumps until the window is hidden or
  // two seconds have passed.
  uitest::PumpUntil([&] { return !ui::IsWindowVisible(w); }, 2000);
  EXPECT_FALSE(ui::IsWindowVisible(w));
  OpenDebugWindow();
  ASSERT_EQ(ui::input::Close(w), "");
  EXPECT_FALSE(ui::IsWindowVisible(w));
  // Closing hides the window but keeps it, so it can be shown again with its lines.
  EXPECT_TRUE(ui::IsWindow(w));

  std::wstring visible, all;
  for (int n = 11; n <= 30; ++n) visible += Line(n) + L"\n";
  for (int n = 1; n <= 30; ++n) all += Line(n) + L"\n";
  // Character 3 is Ctrl+C, which copies; character 1 below is Ctrl+A, which selects the whole
  // store for the next copy.
  ASSERT_EQ(ui::input::Char(w, 0, 3), "");
  EXPECT_EQ(ui::GetClipboardText(), visible);
  ASSERT_EQ(ui::input::Char(w, 0, 1), "");
  ASSERT_EQ(ui::input::Char(w, 0, 3), "");
  EXPECT_EQ(ui::GetClipboardText(), all);
  // The selection of everything lasts for one copy.
  ASSERT_EQ(ui::input::Char(w, 0, 3), "");
  EXPECT_EQ(ui::GetClipboardText(), visible);
}

TEST_F(DebugWindowTest, ABurstFromAnotherThreadRepaintsAtMostOnceAFrameAndEndsOnTheLastLine) {
  Open();
  OpenDebugWindow();
  constexpr int kLines = 200000;
  // Written by the worker and read by the pumping thread, hence atomic.
  std::atomic<bool> done{false};
  const auto start = std::chrono::steady_clock::now();
  // Counted from after the first paint, so only frames drawn for the burst are measured.
  const auto frames_before = Frame().number;
  std::thread worker([&] {
    for (int n = 1; n <= kLines; ++n) LogText(Line(n));
    done = true;
  });
  // The user-interface thread keeps its loop going while the burst runs.
  uitest::PumpUntil([&] { return done.load(); }, 120000);
  // Joined before the next ASSERT, because leaving the test with a thread still joinable would end
  // the whole program.
  worker.join();
  const auto burst_end = std::chrono::steady_clock::now();
  // Being idle is not enough: the last drawn line must also be the last one logged. The check for
  // an empty frame comes before the call to back, which needs at least one text.
  ASSERT_TRUE(uitest::PumpUntil(
      [&] { return ui::IsIdle() && !DebugLineStoreSnapshot().refresh_posted && !Frame().texts.empty() &&
                   Frame().texts.back().text == Line(kLines); },
      10000));
  const auto caught_up = std::chrono::steady_clock::now();
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  // The window has to catch up within a second of the last line, however many lines were logged.
  EXPECT_LT(duration_cast<milliseconds>(caught_up - burst_end).count(), 1000);
  const long elapsed = duration_cast<milliseconds>(caught_up - start).count();
  const long frames = static_cast<long>(Frame().number - frames_before);
  // One frame is allowed for each full frame interval, plus two for the partial intervals at the
  // start and the end.
  EXPECT_LE(frames, elapsed / static_cast<long>(kDebugFrameMs) + 2) << elapsed << " ms";
  // The store keeps 90 lines and the view shows 20, so following the end means position 70.
  EXPECT_EQ(First(), 70);
  EXPECT_EQ(Frame().texts.size(), 20u);
}

}  // namespace
