// The single-worker rule end to end: while a remote re-list waits for its
// reply, a second remote command and Enter in the remote pattern box give the
// busy message and nothing else; Enter in the local pattern box still lists.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace {

using shellapp::App;
using shellapp::CountContaining;

constexpr char kBusy[] = "Currently busy with another remote operation ...";
constexpr char kListing[] = "-rw-r--r--   1 owner    group           5 Jan 01  2020 one.txt\r\n";

// A listing in active mode: PORT, LIST and the data connection from the server.
ftptest::Dialogue& Listing(ftptest::Dialogue& d) {
  return d.ExpectMatch("PORT [0-9,]+")
      .Reply("200 PORT ok")
      .Expect("LIST")
      .Reply("150 here it comes")
      .ConnectData()
      .DataSend(kListing)
      .DataClose()
      .Reply("226 done");
}

TEST(ShellBusyTest, ASecondRemoteCommandWhileBusyGetsTheBusyMessageOnly) {
  ftptest::ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  ftptest::Dialogue d;
  d.Reply("220 ready")
      .Expect("USER tester")
      .Reply("331 password please")
      .Expect("PASS secret")
      .Reply("230 logged in")
      .Expect("PWD")
      .Reply("257 \"/\" is the current directory")
      .Expect("HELP")
      .Reply("214 no help")
      .Expect("SYST")
      .Reply("215 UNIX Type: L8");
  Listing(d);
  // The re-list of the Enter key: its PWD is answered once the test has seen
  // the busy program.
  d.Expect("PWD").Gate("pwd").Reply("257 \"/\" is the current directory");
  Listing(d).AwaitClose();
  server.AddSession(d);
  server.Start();

  App app;
  std::ofstream(app.Root() / "a.txt") << "a";
  std::ofstream(app.Root() / "b.dat") << "b";
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  ASSERT_EQ(app.RowCount(dialog, IDC_LOCAL_FILES), 2);
  ASSERT_TRUE(app.Connect(server.address(), server.port(), "tester", "secret")) << app.Dump();
  ASSERT_EQ(app.RowCount(dialog, IDC_REMOTE_FILES), 1) << app.Dump();

  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_PATTERN) + R"(,"vk":13})")));
  // The re-list's PWD has reached the server, which holds its answer.
  ASSERT_TRUE(server.WaitGate("pwd")) << app.Dump();
  ASSERT_EQ(server.Commands().size(), 8u) << app.Dump();
  // The log lines come over the automation channel: the re-list's own "PWD"
  // line may still be on its way when the server holds the command.
  for (int i = 0; i < 2000 && CountContaining(app.LogLines(), "PWD") < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(CountContaining(app.LogLines(), "PWD"), 2) << app.Dump();

  std::size_t mark = app.LogLines().size();
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_REMOTE_CHDIR)));  // remote ChgDir
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_REMOTE_PATTERN) + R"(,"vk":13})")));
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_RECEIVE)));  // receive
  ASSERT_TRUE(App::Ok(app.State()));                        // all three handled
  auto lines = app.LogSince(mark);
  EXPECT_EQ(lines.size(), 3u) << app.Dump();
  EXPECT_EQ(CountContaining(lines, kBusy), 3) << app.Dump();
  EXPECT_EQ(app.Active(), 0u) << "a prompt opened";

  // The local pattern box works while busy.
  ASSERT_TRUE(App::Ok(app.Type("main_dialog", IDC_LOCAL_PATTERN, "*.txt")));
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"key","window":"main_dialog","id":)" + std::to_string(IDC_LOCAL_PATTERN) + R"(,"vk":13})")));
  ASSERT_TRUE(App::Ok(app.State()));
  EXPECT_EQ(app.RowCount(dialog, IDC_LOCAL_FILES), 1) << app.Dump();

  server.Release("pwd");
  ASSERT_TRUE(app.WaitIdle(10000)) << app.Dump();
  EXPECT_EQ(app.RowCount(dialog, IDC_REMOTE_FILES), 1);
  EXPECT_EQ(app.Close(), 0);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // Nothing of the refused commands reached the server.
  for (const auto& c : server.Commands()) {
    EXPECT_EQ(c.rfind("CWD", 0), std::string::npos) << c;
    EXPECT_EQ(c.rfind("RETR", 0), std::string::npos) << c;
  }
}

}  // namespace
