// Timer 10 of the main window during a reply wait: armed while waiting, left
// running after a time-out, and it fires once with its log line.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "state/app.h"
#include "state/session_profile.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

class ReplyTimerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    static bool registered = false;
    if (!registered) {
      registered = true;
      ui::RegisterClass({L"ReplyTimerTestWindow", [](ui::Hwnd w, unsigned msg, ui::WParam wp, ui::LParam lp) {
                           if (msg == ui::WM_TIMER && wp == kReplyTimerId) {
                             ++timer_messages;
                             ReplyTimerExpired();
                             return ui::LResult{0};
                           }
                           return ui::DefWindowProc(w, msg, wp, lp);
                         }});
    }
    timer_messages = 0;
    main_window = ui::CreateWindow(L"ReplyTimerTestWindow", L"Corvane");
    ASSERT_NE(main_window, ui::kNoWindow);
  }
  void TearDown() override {
    ui::DestroyWindow(main_window);
    main_window = ui::kNoWindow;
    EngineTest::TearDown();
  }
  static inline int timer_messages = 0;
};

TEST_F(ReplyTimerTest, TimeOutLeavesTheTimerToFireOnce) {
  session_profile.Timeout = 1;
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").AwaitClose());  // never answered
  server.Start();
  OpenControl(server);
  int result = 0;
  enginetest::RunOnWorker([&result] {
    result = SendCommand(ctrl_skt, L"NOOP");
    // Long enough for the timer, which is left running, to fire more than once
    // if it were not stopped by its own first expiry.
    threads::Sleep(2500);
  });
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(LogHas(L"ioctl time out: connection timed out")) << DumpLog();
  EXPECT_EQ(timer_messages, 1);
  int expired_lines = 0;
  for (const auto& line : Log()) expired_lines += line.rfind(L"Timer has Expired", 0) == 0;
  EXPECT_EQ(expired_lines, 1) << DumpLog();
}

TEST_F(ReplyTimerTest, AnsweredReplyStopsTheTimer) {
  session_profile.Timeout = 1;
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").Delay(300).Reply("200 ok").AwaitClose());
  server.Start();
  OpenControl(server);
  int result = 0;
  enginetest::RunOnWorker([&result] {
    result = SendCommand(ctrl_skt, L"NOOP");
    threads::Sleep(2000);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(timer_messages, 0);
  EXPECT_FALSE(LogHasPrefix(L"Timer has Expired"));
}

}  // namespace
