// The reply reader against scripted replies: multi-line replies, codes, the
// time-out and long lines.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "state/session_profile.h"
#include "support/thread_state.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Plays scripted replies to the reader and checks three layers: ReadReplyLine gives the code of
// one line, GetReply reads lines up to the end of a reply and gives its class, and SendCommand
// sends a command and returns the result of its reply. OpenControl already takes the "220 hi"
// greeting, so the tests that use it start with the next reply. last_reply_code, reply_text and
// in_command are globals that the reader leaves behind, and in_command must be back at 0 after
// success and failure alike.
class ReplyReaderTest : public EngineTest {};

TEST_F(ReplyReaderTest, ThreeLineGreetingIsOneReplyWithThreeLogLines) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue().ReplyLines({"220-Welcome", "   to the test host", "220 ready"}).AwaitClose());
  server.Start();
  // The greeting itself is tested here, so the connection is made with ConnectControl, which
  // leaves it unread, and not with OpenControl.
  UseServer(server);
  ctrl_skt = ConnectControl(L"127.0.0.1");
  ASSERT_NE(ctrl_skt, -1) << DumpLog();
  // Drops the lines logged while connecting, so that the whole log can be compared below.
  enginetest::ResetCapture();

  EXPECT_EQ(GetReply(ctrl_skt), 2);
  EXPECT_EQ(last_reply_code, 220);
  EXPECT_EQ(Log(), (std::vector<std::wstring>{L"220-Welcome", L"   to the test host", L"220 ready"}));
  EXPECT_EQ(in_command, 0);
}

// result is what SendCommand returns, usually the first digit of the code; last_code is the full
// code kept in last_reply_code.
struct ReplyCase {
  const char* name;
  std::vector<std::string> lines;
  int result;
  int last_code;
};

class ReplyClassTest : public ReplyReaderTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyClassTest, ResultAndCode) {
  const ReplyCase& c = GetParam();
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").ReplyLines(c.lines).AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), c.result) << DumpLog();
  EXPECT_EQ(last_reply_code, c.last_code);
  EXPECT_EQ(in_command, 0);
}

// 553 gives 5, but 550 is returned whole so that callers can tell it apart. A multi-line reply
// ends at the first line that has the opening code followed by a space: after "250-first" the line
// "200 inner" is only text, and "250 done" ends it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyClassTest,
    ::testing::Values(
        ReplyCase{"Code550IsReturnedAs550", {"550 no such file"}, 550, 550},
        ReplyCase{"Other5xxIsClass5", {"553 not allowed"}, 5, 553},
        ReplyCase{"LettersAreCode0", {"abc what"}, 0, 0},
        ReplyCase{"MultiLineEndsAtSameCode", {"211-status", "211-more", "211 end"}, 2, 211},
        ReplyCase{"OtherCodeInsideIsContinuation", {"250-first", "200 inner", "250 done"}, 2, 250},
        ReplyCase{"UnnumberedLinesContinue", {"214-help", "USER PASS", "214 ok"}, 2, 214},
        ReplyCase{"Preliminary1xx", {"150 opening"}, 1, 150}),
    [](const auto& info) { return std::string(info.param.name); });

// "999 odd" has the form of a last line but not the code 200, so the reply stays open. No more
// lines come, and after one second the reader gives up with -1 while last_reply_code still holds
// the opening 200.
TEST_F(ReplyReaderTest, Line999ContinuesAndAReplyThatNeverEndsFailsAfterTimeout) {
  session_profile.Timeout = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").ReplyLines({"200-part", "999 odd"}).AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), -1) << DumpLog();
  EXPECT_EQ(last_reply_code, 200);
  EXPECT_TRUE(LogHas(L"999 odd"));
  EXPECT_TRUE(LogHas(L"Reply not complete within 1 seconds, given up")) << DumpLog();
  EXPECT_EQ(in_command, 0);
}

TEST_F(ReplyReaderTest, NextCommandIsSentNormallyAfterATimeOut) {
  session_profile.Timeout = 1;
  ScriptedFtpServer server;
  server.AddSession(Dialogue()
                        .Reply("220 hi")
                        .Expect("NOOP")  // no answer: the reader times out
                        .Expect("PWD")
                        .Reply("257 \"/\" is current")
                        .AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), -1);
  EXPECT_TRUE(LogHas(L"ioctl time out: connection timed out")) << DumpLog();
  // If the timed-out command still counted as running, the PWD below would be ignored as a second
  // command.
  EXPECT_EQ(in_command, 0);
  EXPECT_EQ(DoPwd(ctrl_skt), 2) << DumpLog();
  EXPECT_EQ(reply_text, L"257 \"/\" is current");
  EXPECT_FALSE(LogHas(L"command in progress, ignored"));
  // The script waits for the client to close, so WaitDone can succeed only after this.
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST_F(ReplyReaderTest, LongLineIsReadInTwoPiecesAndTheSecondDecidesItsCode) {
  // 4000 bytes make the first read; the rest ("226 ...") begins the second.
  std::string first = "250-" + std::string(3996, 'x');
  ScriptedFtpServer server;
  // No line break separates the two parts: "250-" and 3996 x's fill the 4000 characters of one
  // read, and "226 rest" is left for the next, where it is read as a line with a code of its own.
  server.AddSession(Dialogue().Reply("220 hi").Send(first + "226 rest\r\n250 end\r\n").AwaitClose());
  server.Start();
  OpenControl(server);
  ASSERT_EQ(ReadReplyLine(ctrl_skt), 250);
  EXPECT_EQ(reply_text.size(), 4000u);
  EXPECT_EQ(ReadReplyLine(ctrl_skt), 226);
  EXPECT_EQ(reply_text, L"226 rest");
  EXPECT_EQ(ReadReplyLine(ctrl_skt), 250);
}

TEST_F(ReplyReaderTest, ServerClosingIsReportedAtOnceNotAfterTheTimeOut) {
  session_profile.Timeout = 30;
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").Drop());
  server.Start();
  OpenControl(server);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), -1);
  // The bound of 10 seconds lies well below the time-out of 30, so it separates noticing the close
  // from waiting the time out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_TRUE(LogHas(L"Connection closed by the server")) << DumpLog();
  EXPECT_FALSE(LogHasPrefix(L"ioctl time out"));
  EXPECT_EQ(in_command, 0);
}

TEST_F(ReplyReaderTest, AbortRequestDuringTheWaitEndsTheReplyWith421) {
  ScriptedFtpServer server;
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").Gate("noop").Reply("200-ok").AwaitClose());
  server.Start();
  OpenControl(server);
  // The abort comes while the server holds the reply back and this thread
  // waits in the reply's read; then the server answers.
  const long reader = ftptest::ThisThreadId();
  std::thread abort([&server, reader] {
    if (!server.WaitGate("noop")) return;
    while (in_command.load() < 2 || !ftptest::ThreadSleeping(reader)) std::this_thread::yield();
    // The flag must be set before the gate opens, or the reader could handle the reply without
    // seeing the request.
    abort_requested = true;
    server.Release("noop");
  });
  // The result is 4, the class of 421, although the server answered with 200. That "200-ok" also
  // opens a reply that never ends, so without the abort the call would wait for the time-out.
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 4) << DumpLog();
  abort.join();
  EXPECT_EQ(last_reply_code, 421);
  EXPECT_EQ(in_command, 0);
}

TEST_F(ReplyReaderTest, StoredTimeoutOfZeroStillWaitsForTheReply) {
  session_profile.Timeout = 0;
  ScriptedFtpServer server;
  // The reply comes 300 ms late, so a wait of really zero seconds would fail before it arrives.
  server.AddSession(Dialogue().Reply("220 hi").Expect("NOOP").Delay(300).Reply("200 ok").AwaitClose());
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 2) << DumpLog();
}

TEST_F(ReplyReaderTest, InvalidSocketAndCloseOfMinusOne) {
  // An invalid socket gives 0, not the -1 of a failed read, and nothing is logged.
  EXPECT_EQ(GetReply(-1), 0);
  EXPECT_EQ(ReadReplyLine(-1), 0);
  EXPECT_EQ(CloseSocket(-1), -1);
  EXPECT_TRUE(Log().empty());
}

}  // namespace
