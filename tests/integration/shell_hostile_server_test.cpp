// The window against a hostile server, end to end: a server that closes the
// connection (421, or simply drops it) ends the session as Disconnect does and
// the next Connect works; a server that answers endlessly, a byte at a time or
// not at all never keeps the window from answering after Abort, Disconnect or
// Close.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/listing_dialogue.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace {

using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using shellapp::App;
using shellapp::Count;

// PWD and the host-type questions of a connection's first listing.
Dialogue& BeforeFirstList(Dialogue& d) {
  d.Expect("PWD").Reply("257 \"/srv\" is the current directory");
  d.Expect("HELP").Reply("214 Help OK.");
  return d.Expect("SYST").Reply("215 UNIX Type: L8");
}

// An active-mode LIST that delivers the lines.
Dialogue& ActiveList(Dialogue& d, const std::vector<std::string>& lines) {
  std::string data;
  for (const auto& line : lines) data += line + "\r\n";
  return d.ExpectMatch("PORT .*").Reply("200 PORT command successful.").Expect("LIST")
      .Reply("150 Here comes the directory listing.").ConnectData().DataSend(data).DataClose()
      .Reply("226 Directory send OK.");
}

Dialogue Connected(const std::vector<std::string>& lines) {
  Dialogue d;
  ftptest::AddLogon(d);
  BeforeFirstList(d);
  return ActiveList(d, lines);
}

struct ClosedCase {
  const char* name;
  std::function<Dialogue()> dialogue;
  // What the user does after connecting; nothing when the Connect itself meets it.
  std::function<bool(App&)> act;
};

bool Press(App& app, int id, int item, int command) {
  return App::Ok(app.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(id) +
                             R"(,"items":[)" + std::to_string(item) + "]}")) &&
         App::Ok(app.Command("main_dialog", command)) && app.WaitIdle(30000);
}

const ClosedCase kClosedCases[] = {
    {"ServiceClosingAtList",
     [] {
       Dialogue d;
       ftptest::AddLogon(d);
       BeforeFirstList(d);
       return d.ExpectMatch("PORT .*").Reply("200 PORT command successful.").Expect("LIST")
           .Reply("421 Service not available, closing control connection.").Drop();
     },
     nullptr},
    {"ServiceClosingAtStor",
     [] {
       return Connected({}).Expect("TYPE I").Reply("200 Switching to Binary mode.").ExpectMatch("PORT .*")
           .Reply("200 PORT command successful.").Expect("STOR up.txt").Reply("421 Timeout.").Drop();
     },
     [](App& app) { return Press(app, IDC_LOCAL_FILES, 0, IDC_SEND); }},
    {"ServiceClosingAfterRetrPreliminaryReply",
     [] {
       return Connected({ftptest::UnixFile("a", 5)}).Expect("TYPE I").Reply("200 Switching to Binary mode.")
           .ExpectMatch("PORT .*").Reply("200 PORT command successful.").Expect("RETR a")
           .Reply("150 Opening BINARY mode data connection for a (5 bytes).").Reply("421 Shutting down.").Drop();
     },
     [](App& app) { return Press(app, IDC_REMOTE_FILES, 0, IDC_RECEIVE); }},
    {"ControlConnectionDropped",
     [] {
       return Connected({ftptest::UnixFile("a", 5)}).Expect("TYPE I").Reply("200 Switching to Binary mode.")
           .ExpectMatch("PORT .*").Reply("200 PORT command successful.").Expect("RETR a").Drop();
     },
     [](App& app) { return Press(app, IDC_REMOTE_FILES, 0, IDC_RECEIVE); }},
};

void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

class ServerClosesTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ServerClosesTest, SessionEndsAsDisconnectAndTheNextConnectWorks) {
  const ClosedCase& c = GetParam();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(c.dialogue());
  server.AddSession(Connected({}).AwaitClose());
  server.Start();
  App app;
  std::ofstream(app.Root() / "up.txt") << "upload";
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  const unsigned window = app.MainWindow();
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "u", "p")) << app.Dump();
  if (c.act) ASSERT_TRUE(c.act(app)) << app.Dump();
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();

  EXPECT_EQ(Count(app.LogLines(), "Connection closed by the server"), 1) << app.Dump();
  EXPECT_EQ(app.Title(window), "Corvane");
  EXPECT_TRUE(app.Enabled(dialog, IDC_CONNECT));
  EXPECT_FALSE(app.Enabled(dialog, IDC_DISCONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_DISCONNECT));
  EXPECT_EQ(app.RowCount(dialog, IDC_REMOTE_FILES), 0);
  EXPECT_EQ(app.Text(dialog, IDC_REMOTE_PATH), "");

  const std::size_t mark = app.LogLines().size();
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "u", "p")) << app.Dump();
  EXPECT_EQ(app.Title(window), server.address()) << app.Dump();
  EXPECT_TRUE(app.Enabled(dialog, IDC_DISCONNECT));
  EXPECT_EQ(Count(app.LogSince(mark), "Already connected!"), 0) << app.Dump();
  EXPECT_EQ(app.Text(dialog, IDC_REMOTE_PATH), "/srv");
  EXPECT_EQ(app.Close(), 0);
  // The only QUIT goes to the second, living session, as its last command.
  const std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "QUIT"), 1);
  EXPECT_EQ(commands.back(), "QUIT");
}

INSTANTIATE_TEST_SUITE_P(Cases, ServerClosesTest, ::testing::ValuesIn(kClosedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that holds its reply to PWD at the first listing, in one of three
// ways, and a command that cuts the work short.
struct HoldCase {
  const char* name;
  std::function<void(Dialogue&)> hold;
  int command;  // IDC_ABORT Abort, IDC_DISCONNECT Disconnect, IDC_CLOSE Close
};

const auto kEndless = [](Dialogue& d) { d.SendEndless("257-" + std::string(120, 'e')); };
const auto kTrickle = [](Dialogue& d) { d.SendSlowly("257-one byte every two seconds\r\n", 1, 2000); };
const auto kSilence = [](Dialogue& d) { d.Gate("never"); };

const HoldCase kHoldCases[] = {
    {"EndlessReplyThenAbort", kEndless, IDC_ABORT},   {"EndlessReplyThenDisconnect", kEndless, IDC_DISCONNECT},
    {"EndlessReplyThenClose", kEndless, IDC_CLOSE},   {"TrickledReplyThenAbort", kTrickle, IDC_ABORT},
    {"TrickledReplyThenDisconnect", kTrickle, IDC_DISCONNECT}, {"TrickledReplyThenClose", kTrickle, IDC_CLOSE},
    {"SilenceThenAbort", kSilence, IDC_ABORT},        {"SilenceThenDisconnect", kSilence, IDC_DISCONNECT},
    {"SilenceThenClose", kSilence, IDC_CLOSE},
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HeldReplyTest : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldReplyTest, WindowAnswersWithinTwoSeconds) {
  const HoldCase& c = GetParam();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.set_step_timeout_ms(20000);
  Dialogue d;
  ftptest::AddLogon(d).Expect("PWD").Gate("pwd");
  c.hold(d);
  server.AddSession(d);
  server.Start();
  App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  ASSERT_TRUE(app.StartConnect(server.address(), server.port(), "u", "p")) << app.Dump();
  // The worker has sent PWD and waits for its reply.
  ASSERT_TRUE(server.WaitGate("pwd")) << app.Dump();
  server.Release("pwd");
  if (std::string(c.name).starts_with("Endless")) ASSERT_TRUE(app.WaitForLog("257-eee")) << app.Dump();

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", c.command))) << app.Dump();
  if (c.command == IDC_CLOSE) {
    // Close: the window's last act is the quit; the program then ends at
    // once, the sanitizers' exit checks included, the server still holding.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << app.Dump();
    EXPECT_EQ(app.WaitExit(5000), 0) << app.Dump();
    server.Release("never");
    return;
  }
  const std::string state = app.Request(R"({"op":"state"})", 2000);
  EXPECT_FALSE(state.empty());
  const auto took = std::chrono::steady_clock::now() - start;
  std::printf("window answered %lld ms after the command\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, std::chrono::seconds(2)) << app.Dump();
  server.Release("never");
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  EXPECT_EQ(app.Title(app.MainWindow()), "Corvane");
  EXPECT_TRUE(app.Enabled(dialog, IDC_CONNECT));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldReplyTest, ::testing::ValuesIn(kHoldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Abort while the server holds its answer to a LIST (after a change of
// directory): the answer that comes afterwards is read as a late reply, and
// the next command (QUIT) gets its own. Passive (the data connection is open,
// so the abort reply is awaited) and active (only the listener).
class DelayedListTest : public ::testing::TestWithParam<bool> {};

TEST_P(DelayedListTest, AbortThenTheNextCommandGetsItsOwnReply) {
  const bool passive = GetParam();
  auto data_step = [passive](Dialogue& d) -> Dialogue& {
    return passive ? d.Expect("PASV").Pasv() : d.ExpectMatch("PORT .*").Reply("200 PORT command successful.");
  };
  Dialogue d;
  ftptest::AddLogon(d);
  BeforeFirstList(d);
  data_step(d).Expect("LIST").Reply("150 Here comes the directory listing.");
  if (passive) d.AcceptData(); else d.ConnectData();
  d.DataClose().Reply("226 Directory send OK.");
  d.Expect("CWD ..").Reply("250 Directory successfully changed.").Expect("PWD").Reply("257 \"/\" is the current directory");
  data_step(d).Expect("LIST").Gate("list").ReplyLines({"150 Here comes the directory listing.", "226 Directory send OK."});
  d.Gate("sent").Expect("QUIT").Reply("221 Goodbye.");
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.set_step_timeout_ms(20000);
  server.AddSession(d);
  server.Start();
  App app;
  ASSERT_TRUE(app.StartWith(passive ? std::vector<std::string>{"\"UserFlags\"=dword:000001a0"}
                                    : std::vector<std::string>{}))
      << app.Dump();
  const unsigned dialog = app.MainDialog();
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "u", "p")) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"select","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_DIRS) + R"(,"items":[0]})")));
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_REMOTE_CHDIR)));
  ASSERT_TRUE(server.WaitGate("list")) << app.Dump();
  ASSERT_TRUE(app.WaitEnabled(dialog, IDC_ABORT)) << app.Dump();

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + R"(})")));
  EXPECT_FALSE(app.Request(R"({"op":"state"})", 2000).empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << app.Dump();
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  EXPECT_EQ(Count(app.LogLines(), "Remote Operation Aborted\n"), 1) << app.Dump();

  server.Release("list");
  ASSERT_TRUE(server.WaitGate("sent")) << app.Dump();
  server.Release("sent");
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_DISCONNECT)));
  ASSERT_TRUE(app.WaitForLog("221 Goodbye.")) << app.Dump();
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  EXPECT_EQ(Count(app.LogLines(), "Late reply (not counted): 226 Directory send OK."), 1) << app.Dump();
  EXPECT_EQ(app.Title(app.MainWindow()), "Corvane");
  EXPECT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Modes, DelayedListTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Passive" : "Active"); });

}  // namespace
