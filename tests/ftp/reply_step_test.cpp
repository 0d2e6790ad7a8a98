// Replies stay in step with commands: a reply that ends an active-mode wait, a
// reply owed after a time-out, a late reply before the next command, and a
// reply that never ends. After each case the next command must get its own
// answer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine_fixture.h"
#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/reply_input.h"
#include "ftp/transfer.h"
#include "state/program_options.h"
#include "state/session_profile.h"

using enginetest::EngineTest;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

namespace {

// Waits until the server's bytes have reached the client's socket: a reply the
// server has just written is not there at once on a busy machine.
bool WaitForInput() {
  for (int i = 0; i < 1000; ++i) {
    if (ControlInputWaiting(ctrl_skt)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Releases a gate of the server once some log line begins with prefix: the
// client has reached the point the case is about.
class ReleaseOnLog {
 public:
  ReleaseOnLog(ScriptedFtpServer& server, std::string gate, std::wstring prefix)
      : thread_([&server, gate, prefix] {
          if (!server.WaitGate(gate)) return;
          for (int i = 0; i < 2000; ++i) {
            for (const auto& line : enginetest::LogLines())
              if (line.starts_with(prefix)) return server.Release(gate);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
          server.Release(gate);
        }) {}
  ~ReleaseOnLog() { thread_.join(); }

 private:
  std::thread thread_;
};

struct StepCase {
  const char* name;
  bool passive;
  unsigned timeout;
  std::function<void(Dialogue&)> script;  // after the greeting, before PWD
  std::function<int()> run;
  int result;
  const wchar_t* logged;         // a line the case must log
  const wchar_t* release_after;  // gate "hold" is released after this log prefix
  bool late = false;             // the next command waits for gate "sent"
};

int Retr() { return DoGet(ctrl_skt, L"\\", L"RETR f", L"f", L"f", L'I'); }

const StepCase kCases[] = {
    {"ActiveDataConnectionNeverArrives", false, 1,
     [](Dialogue& d) {
       d.ExpectMatch("PORT .*").Reply("200 ok").Expect("RETR f").Reply("150 opening");
       d.Gate("hold").Reply("425 Cannot open data connection");
       // The transfer is tried once in passive mode (PASV, then EPSV), which this
       // server refuses too.
       d.Expect("PASV").Reply("502 no passive mode").Expect("EPSV").Reply("502 no passive mode");
     },
     Retr, 0, L"425 Cannot open data connection", L"accept for retrieve"},
    {"Active425After150EndsTheWaitAtOnce", false, 30,
     [](Dialogue& d) {
       d.ExpectMatch("PORT .*").Reply("200 ok").Expect("RETR f").Reply("150 opening");
       d.Reply("425 Cannot open data connection");
       d.Expect("PASV").Reply("502 no passive mode").Expect("EPSV").Reply("502 no passive mode");
     },
     Retr, 0, L"425 Cannot open data connection", nullptr},
    {"ActiveFinalReplyWithoutDataConnectionFails", false, 30,
     [](Dialogue& d) {
       d.ExpectMatch("PORT .*").Reply("200 ok").Expect("RETR f").Reply("150 opening");
       d.ReplyLines({"226-odd", "226 done"});
     },
     Retr, 0, L"Transfer reply without a data connection: transfer failed", nullptr},
    {"ReplyAfterTheTimeOutIsLateNotTheNextAnswer", true, 1,
     [](Dialogue& d) { d.Expect("NOOP").Gate("hold").ReplyLines({"200-late", "200 late noop"}).Gate("sent"); },
     [] { return SendCommand(ctrl_skt, L"NOOP"); }, -1, L"Late reply (not counted): 200 late noop",
     L"ioctl time out", true},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class ReplyStepTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ReplyStepTest, NextCommandGetsItsOwnReply) {
  const StepCase& c = GetParam();
  program_options.passive_mode = c.passive ? 1 : 0;
  session_profile.Timeout = c.timeout;
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  Dialogue d;
  d.Reply("220 hi");
  c.script(d);
  d.Expect("PWD").Reply("257 \"/here\" is current").AwaitClose();
  server.AddSession(d);
  server.Start();
  OpenControl(server);
  current_type = L'I';
  {
    std::optional<ReleaseOnLog> release;
    if (c.release_after) release.emplace(server, "hold", c.release_after);
    EXPECT_EQ(c.run(), c.result) << DumpLog();
  }
  // A case whose reply comes late holds the next command until it is sent.
  if (c.late) {
    ASSERT_TRUE(server.WaitGate("sent"));
    ASSERT_TRUE(WaitForInput());
    server.Release("sent");
  }
  EXPECT_EQ(DoPwd(ctrl_skt), 2) << DumpLog();
  EXPECT_TRUE(LogHas(c.logged)) << DumpLog();
  EXPECT_EQ(last_reply_code, 257);
  EXPECT_EQ(reply_text, L"257 \"/here\" is current");
  EXPECT_EQ(in_command, 0);
  EXPECT_EQ(listen_skt, -1);
  EXPECT_EQ(transfer_totals.files, 0);
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyStepTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Replies that never end: an endless stream of continuation lines, and one
// that trickles in a byte at a time. Both fail within their bound, with a line.
struct BoundCase {
  const char* name;
  unsigned timeout;
  std::function<void(Dialogue&)> reply;
  const wchar_t* logged;
};

const BoundCase kBoundCases[] = {
    {"EndlessReplyStopsAtTheSizeLimit", 60, [](Dialogue& d) { d.SendEndless("211-" + std::string(200, 's')); },
     L"Reply longer than 1048576 bytes, given up"},
    {"TrickledReplyStopsAtTimeoutInTotal", 1,
     [](Dialogue& d) { d.SendSlowly("211-one\r\n211-two\r\n211-three\r\n211-four\r\n211 end\r\n", 1, 40); },
     L"Reply not complete within 1 seconds, given up"},
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

class ReplyBoundTest : public EngineTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ReplyBoundTest, FailsWithALogLine) {
  const BoundCase& c = GetParam();
  session_profile.Timeout = c.timeout;
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.set_step_timeout_ms(3000);
  Dialogue d;
  d.Reply("220 hi").Expect("STAT");
  c.reply(d);
  server.AddSession(d);
  server.Start();
  OpenControl(server);
  EXPECT_EQ(SendCommand(ctrl_skt, L"STAT"), -1) << DumpLog();
  EXPECT_TRUE(LogHas(c.logged)) << DumpLog();
  EXPECT_EQ(in_command, 0);
  CloseControl();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplyBoundTest, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The server closing the control connection (end of file or 421, at once or
// while idle) marks it closed: nothing more is sent on it.
struct ClosedCase {
  const char* name;
  std::function<void(Dialogue&)> script;
  bool late = false;  // the next command waits for gate "sent"
};

const ClosedCase kClosedCases[] = {
    {"ReplyOf421", [](Dialogue& d) { d.Expect("NOOP").Reply("421 Service closing control connection").Drop(); }},
    {"MultiLine421", [](Dialogue& d) { d.Expect("NOOP").ReplyLines({"421-Going down", "421 bye"}); }},
    {"EndOfFile", [](Dialogue& d) { d.Expect("NOOP").Drop(); }},
    {"IdleTimeout421BeforeTheNextCommand",
     [](Dialogue& d) { d.Expect("NOOP").Reply("200 ok").Reply("421 Timeout.").Gate("sent").Drop(); }, true},
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ServerClosedTest : public EngineTest, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(ServerClosedTest, NothingMoreIsSent) {
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  Dialogue d;
  d.Reply("220 hi");
  GetParam().script(d);
  server.AddSession(d);
  server.Start();
  OpenControl(server);
  SendCommand(ctrl_skt, L"NOOP");
  if (GetParam().late) {
    ASSERT_TRUE(server.WaitGate("sent"));
    ASSERT_TRUE(WaitForInput());
    server.Release("sent");
  }
  enginetest::ResetCapture();
  EXPECT_EQ(SendCommand(ctrl_skt, L"PWD"), 0);
  EXPECT_TRUE(control_closed);
  EXPECT_TRUE(LogHas(L"Not connected")) << DumpLog();
  EXPECT_EQ(in_command, 0);
  CloseControl();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"NOOP"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerClosedTest, ::testing::ValuesIn(kClosedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
