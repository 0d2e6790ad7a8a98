// The message log's rules: the status history, the debug line store, the Verbose
// filter, scrolling bounds and the formatting cut.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log/debug_line_store.h"
#include "log/log.h"
#include "log/log_internal.h"
#include "log/status_history.h"
#include "platform/text/encoding.h"
#include "resources/ids.h"
#include "state/program_options.h"

namespace {

// The log's state outlives a single test, so both ends of each test empty the status history and
// the debug store and turn the Verbose filter off. A test can then count lines from zero,
// whichever test ran before it.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStatusHistory();
    ReleaseLog();
    program_options.verbose = 0;
  }
  void TearDown() override {
    ResetStatusHistory();
    ReleaseLog();
    program_options.verbose = 0;
  }
  static std::wstring Line(int n) { return L"line " + std::to_wstring(n); }
};

TEST_F(LogTest, HistoryKeepsTheLast60LinesWithoutGaps) {
  for (int n = 1; n <= 60; ++n) LogText(Line(n));
  StatusHistory h = StatusHistorySnapshot();
  ASSERT_EQ(h.count, 60);
  EXPECT_EQ(std::wstring(h.slots[0]), Line(1));
  EXPECT_EQ(std::wstring(h.slots[59]), Line(60));

  LogText(Line(61));
  h = StatusHistorySnapshot();
  ASSERT_EQ(h.count, 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(std::wstring(h.slots[i]), Line(i + 2)) << i;
  EXPECT_EQ(h.view, 59);
}

// The two stores cut differently: of 81 characters the history slot keeps the first 80 and loses
// the Z, while the debug store keeps all 81.
TEST_F(LogTest, HistorySlotKeeps80CharactersTheDebugStoreTheWholeLine) {
  std::wstring long_line(80, L'a');
  long_line += L'Z';  // the 81st character
  LogText(long_line);
  StatusHistory h = StatusHistorySnapshot();
  EXPECT_EQ(std::wstring(h.slots[0]), std::wstring(80, L'a'));
  DebugLineStore store = DebugLineStoreSnapshot();
  ASSERT_EQ(store.count(), 1);
  EXPECT_EQ(store.lines[0], long_line);
}

TEST_F(LogTest, DebugStoreKeepsTheLast90Lines) {
  for (int n = 1; n <= 91; ++n) LogText(Line(n));
  DebugLineStore store = DebugLineStoreSnapshot();
  ASSERT_EQ(store.count(), 90);
  EXPECT_EQ(store.lines.front(), Line(2));
  EXPECT_EQ(store.lines.back(), Line(91));
  ReleaseLog();
  EXPECT_EQ(DebugLineStoreSnapshot().count(), 0);
}

// With verbose at 0 a line that begins with a bracketed number is kept out of both stores. A space
// before the bracket is enough to keep the line, and an empty text still counts as one line.
TEST_F(LogTest, VerboseFilterDropsProtocolDetailOnlyWhenOff) {
  struct Case {
    int verbose;
    std::wstring text;
    bool kept;
  } cases[] = {
      {0, L"[5] Socket closed.", false},
      {1, L"[5] Socket closed.", true},
      {0, L" [5] not at the start", true},
      {0, L"Connected to 127.0.0.1", true},
      {0, L"", true},
  };
  for (const Case& c : cases) {
    // gtest runs SetUp once for the whole test, so each case calls it again to start from empty
    // stores. It has to come before the assignment of verbose, which it sets back to 0.
    SetUp();
    program_options.verbose = c.verbose;
    LogText(c.text);
    int expected = c.kept ? 1 : 0;
    EXPECT_EQ(StatusHistorySnapshot().count, expected) << text::ToUtf8(c.text);
    EXPECT_EQ(DebugLineStoreSnapshot().count(), expected) << text::ToUtf8(c.text);
  }
}

// The line feed stays in the stored text as its last character, and two calls give two entries in
// both stores, whether the text comes through LogText or is formatted by LogPrint.
TEST_F(LogTest, ALineFeedDoesNotSplitALine) {
  LogText(L"Currently busy with another remote operation ...\n");
  LogPrint(L"%s\n", L"Timer has Expired");
  StatusHistory h = StatusHistorySnapshot();
  ASSERT_EQ(h.count, 2);
  EXPECT_EQ(std::wstring(h.slots[0]), L"Currently busy with another remote operation ...\n");
  EXPECT_EQ(std::wstring(h.slots[1]), L"Timer has Expired\n");
  EXPECT_EQ(DebugLineStoreSnapshot().count(), 2);
}

// LogPrint cuts its formatted result, so 300 characters arrive as 255. LogText stores its argument
// as it stands, which lets a text with percent signs through unchanged.
TEST_F(LogTest, LogPrintCutsAt255AndLogTextDoesNotFormat) {
  LogPrint(L"%s", std::wstring(300, L'x'));
  LogText(L"100% done %s");
  DebugLineStore store = DebugLineStoreSnapshot();
  ASSERT_EQ(store.count(), 2);
  EXPECT_EQ(store.lines[0], std::wstring(255, L'x'));
  EXPECT_EQ(store.lines[1], L"100% done %s");
}

// The name and the colon are written only when the name is not empty. A code without a text of its
// own, here 10059, is shown as "error" and its number.
TEST_F(LogTest, LogErrorWritesNameAndSocketErrorText) {
  LogError(L"recv", 10054);
  LogError(L"", 10060);
  LogError(L"send", 10059);
  DebugLineStore store = DebugLineStoreSnapshot();
  ASSERT_EQ(store.count(), 3);
  EXPECT_EQ(store.lines[0], L"recv: connection reset");
  EXPECT_EQ(store.lines[1], L"connection timed out");
  EXPECT_EQ(store.lines[2], L"send: error 10059");
}

// What the two status lines show as the view moves, checked on the add and
// scroll steps themselves.
TEST_F(LogTest, ScrollingShowsTwoConsecutiveLinesAndStopsAtTheBounds) {
  {
    std::lock_guard<std::mutex> hold(LogLock());
    HistoryShow first = EnterInHistory(L"one");
    EXPECT_EQ(first.middle, L"one");
    EXPECT_FALSE(first.top.has_value());  // IDC_STATUS_TOP keeps its text
    HistoryShow second = EnterInHistory(L"two");
    EXPECT_EQ(second.middle, L"two");
    EXPECT_EQ(second.top.value_or(L"?"), L"one");
    EnterInHistory(L"three");
    EnterInHistory(L"four");

    std::optional<HistoryShow> back = StepHistoryView(-1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->middle, L"three");
    EXPECT_EQ(back->top.value_or(L"?"), L"two");
    back = StepHistoryView(-1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->middle, L"two");
    EXPECT_EQ(back->top.value_or(L"?"), L"one");
    // The second-oldest line is in IDC_STATUS_MIDDLE: a further step back changes nothing.
    EXPECT_FALSE(StepHistoryView(-1));
  }
  EXPECT_EQ(StatusHistorySnapshot().view, 1);
  ScrollStatusHistory(+1);
  ScrollStatusHistory(+1);
  EXPECT_EQ(StatusHistorySnapshot().view, 3);
  {
    std::lock_guard<std::mutex> hold(LogLock());
    EXPECT_FALSE(StepHistoryView(+1));  // the newest is in IDC_STATUS_MIDDLE already
  }
  EXPECT_EQ(StatusHistorySnapshot().view, 3);
  ScrollStatusHistory(-1);
  LogText(L"five");  // a new line brings the view back to the newest
  EXPECT_EQ(StatusHistorySnapshot().view, 4);
}

// Lines logged before the main dialog exists are painted once it does.
TEST_F(LogTest, CurrentViewGivesTheLinesToPaintLater) {
  // An empty history gives no view at all, and a single line gives a middle text without a top
  // one.
  std::lock_guard<std::mutex> hold(LogLock());
  EXPECT_FALSE(CurrentHistoryView());
  EnterInHistory(L"Local Hostname: vm");
  std::optional<HistoryShow> one = CurrentHistoryView();
  ASSERT_TRUE(one);
  EXPECT_EQ(one->middle, L"Local Hostname: vm");
  EXPECT_FALSE(one->top.has_value());
  EnterInHistory(L"Local Address: 127.0.0.1");
  EnterInHistory(L"Corvane version 1.0.8 (CE)");
  std::optional<HistoryShow> now = CurrentHistoryView();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->middle, L"Corvane version 1.0.8 (CE)");
  EXPECT_EQ(now->top.value_or(L"?"), L"Local Address: 127.0.0.1");
  StepHistoryView(-1);
  now = CurrentHistoryView();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->middle, L"Local Address: 127.0.0.1");
}

// The view of an empty history is 1, not 0, and a step in either direction leaves it there.
TEST_F(LogTest, ScrollingAnEmptyHistoryDoesNothing) {
  ScrollStatusHistory(-1);
  ScrollStatusHistory(+1);
  StatusHistory h = StatusHistorySnapshot();
  EXPECT_EQ(h.count, 0);
  EXPECT_EQ(h.view, 1);
}

// Texts of 70 characters fit whole into an 80-character slot, so a slot with a mixture of both
// threads' text would equal neither a nor b. The 4000 lines written are far more than either store
// holds, so both must end exactly full, at 60 and 90.
TEST_F(LogTest, TwoThreadsLoggingAtOnceKeepWholeLines) {
  const std::wstring a(70, L'a'), b(70, L'b');
  auto writer = [](const std::wstring& text) {
    for (int i = 0; i < 2000; ++i) LogText(text);
  };
  std::thread t1(writer, a), t2(writer, b);
  t1.join();
  t2.join();
  StatusHistory h = StatusHistorySnapshot();
  ASSERT_EQ(h.count, 60);
  for (int i = 0; i < 60; ++i) {
    std::wstring slot = h.slots[i];
    EXPECT_TRUE(slot == a || slot == b) << i;
  }
  DebugLineStore store = DebugLineStoreSnapshot();
  ASSERT_EQ(store.count(), 90);
  for (const std::wstring& line : store.lines) EXPECT_TRUE(line == a || line == b);
}

}  // namespace
