// The keep-alive end to end, with a one-second interval: an idle session sends
// NOOP and stays connected; a session whose server has gone is shown as not
// connected.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace {

using shellapp::App;
using shellapp::CountContaining;

// Runs the program against a scripted FTP server and judges the keep-alive from both ends: the
// commands the server received, and the buttons, log and remote list the program shows. Both tests
// share one script for the login and the first listing and append their own ending to it, either
// two answered NOOPs or a drop. The session is added before the server starts, and the server
// starts before the program connects to its port.
constexpr int kConnect = IDC_CONNECT;
constexpr int kDisconnect = IDC_DISCONNECT;

// Login and the first listing in active mode.
ftptest::Dialogue LoggedInAndListed() {
  // The listing sent here holds one file, which is why the tests below count one remote row while
  // connected and none after the drop.
  ftptest::Dialogue d;
  d.Reply("220 ready")
      .Expect("USER tester").Reply("331 password please")
      .Expect("PASS secret").Reply("230 logged in")
      .Expect("PWD").Reply("257 \"/\" is the current directory")
      .Expect("HELP").Reply("214 no help")
      .Expect("SYST").Reply("215 UNIX Type: L8")
      .ExpectMatch("PORT [0-9,]+").Reply("200 PORT ok")
      .Expect("LIST").Reply("150 here it comes")
      .ConnectData()
      .DataSend("-rw-r--r--   1 owner    group           5 Jan 01  2020 one.txt\r\n")
      .DataClose()
      .Reply("226 done");
  return d;
}

std::size_t CountNoops(const ftptest::ScriptedFtpServer& server) {
  // Kept in a local so that begin and end belong to the same container, even if each call returns
  // its own copy.
  const auto commands = server.Commands();
  return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), "NOOP"));
}

TEST(ShellKeepAliveTest, AnIdleSessionSendsNoopAndStaysConnected) {
  ftptest::ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(LoggedInAndListed()
                        .Expect("NOOP").Reply("200 NOOP ok")
                        .Expect("NOOP").Reply("200 NOOP ok")
                        .AwaitClose());
  server.Start();
  App app;
  ASSERT_TRUE(app.StartWith({"\"KeepAlive\"=dword:00000001"})) << app.Dump();
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "tester", "secret")) << app.Dump();
  const unsigned dialog = app.MainDialog();
  // Polls the server's transcript; each NOOP comes a second after the last command.
  for (int i = 0; i < 500 && CountNoops(server) < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop also gives up after 500 rounds of 20 ms, about ten seconds, so the count is checked
  // again: a single NOOP by then fails here.
  ASSERT_EQ(CountNoops(server), 2u) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_TRUE(app.Enabled(dialog, kDisconnect)) << app.Dump();
  EXPECT_FALSE(app.Enabled(dialog, kConnect));
  EXPECT_EQ(app.RowCount(dialog, IDC_REMOTE_FILES), 1) << "the remote list stays";
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST(ShellKeepAliveTest, AServerThatDroppedTheIdleSessionIsShownAsNotConnected) {
  ftptest::ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(LoggedInAndListed().Drop());
  server.Start();
  App app;
  ASSERT_TRUE(app.StartWith({"\"KeepAlive\"=dword:00000001"})) << app.Dump();
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "tester", "secret")) << app.Dump();
  const unsigned dialog = app.MainDialog();
  // The program notices the drop in its own time, so Connect has to be enabled again before the
  // other controls are read.
  ASSERT_TRUE(app.WaitEnabled(dialog, kConnect)) << app.Dump();
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_FALSE(app.Enabled(dialog, kDisconnect));
  // One loss gives one line; a second report of the same drop would fail here.
  EXPECT_EQ(CountContaining(app.LogLines(), "Connection closed by the server"), 1) << app.Dump();
  EXPECT_EQ(app.RowCount(dialog, IDC_REMOTE_FILES), 0) << "the remote list is emptied";
  EXPECT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

}  // namespace
