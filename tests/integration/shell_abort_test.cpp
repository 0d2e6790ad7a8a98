// Abort during a login, end to end against a server that never greets.
#include <gtest/gtest.h>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/loopback_address.h"
#include "support/scripted_ftp_server.h"

namespace {

using shellapp::App;
using shellapp::Count;

TEST(ShellAbortTest, AbortDuringTheLoginLeavesTheNotConnectedState) {
  // No greeting: the login waits for it until Abort. QUIT then gets the
  // server's "500 end of script".
  ftptest::ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(ftptest::Dialogue());
  server.Start();
  App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  const unsigned window = app.MainWindow();
  ASSERT_TRUE(app.StartConnect(server.address(), server.port(), "tester", "secret")) << app.Dump();
  ASSERT_TRUE(app.WaitEnabled(dialog, IDC_ABORT)) << app.Dump();
  EXPECT_FALSE(app.Enabled(dialog, IDC_CONNECT));  // the Connect worker disabled it
  const std::size_t mark = app.LogLines().size();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"bar_button","window":"main_window","command":)" + std::to_string(IDC_ABORT) + R"(})")));
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();

  const auto lines = app.LogSince(mark);
  EXPECT_EQ(Count(lines, "Aborting Remote thread\n"), 1) << app.Dump();
  EXPECT_EQ(Count(lines, "Remote Connection Aborted\n"), 1) << app.Dump();
  EXPECT_EQ(Count(lines, "Remote Operation Aborted\n"), 0);
  EXPECT_EQ(Count(lines, "QUIT"), 1);
  EXPECT_EQ(app.Title(window), "Corvane");
  EXPECT_TRUE(app.Enabled(dialog, IDC_CONNECT));
  EXPECT_FALSE(app.Enabled(dialog, IDC_DISCONNECT));
  EXPECT_FALSE(app.Enabled(dialog, IDC_ABORT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_DISCONNECT));
  EXPECT_FALSE(app.BarButtonEnabled(IDC_ABORT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_OPTIONS));
  EXPECT_TRUE(server.WaitDone());
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"QUIT"});

  // Abort again, now idle: the button is disabled, and the command itself (as
  // a program-made command would arrive) does nothing at all.
  const std::size_t mark2 = app.LogLines().size();
  EXPECT_FALSE(App::Ok(app.Command("main_dialog", IDC_ABORT)));
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_TRUE(app.LogSince(mark2).empty()) << app.Dump();
}

}  // namespace

namespace {

// The OK adornment while the connection dialog is open: the Connect worker is
// stopped in its dialog, which closes; the program is idle and not connected.
TEST(ShellAbortTest, OkAdornmentWhileTheConnectionDialogIsOpenEndsTheConnect) {
  App app;
  ASSERT_TRUE(app.StartWith()) << app.Dump();
  const unsigned dialog = app.MainDialog();
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_CONNECT)));
  ASSERT_NE(app.WaitForModal("DLG_HOST"), 0u) << app.Dump();
  ASSERT_TRUE(App::Ok(app.Request(R"({"op":"adornment","window":"main_window","which":"ok"})")));
  ASSERT_TRUE(app.WaitIdle()) << app.Dump();
  EXPECT_EQ(app.Active(), 0u);
  EXPECT_EQ(shellapp::Count(app.LogLines(), "Aborting thread before closing/exiting\n"), 1) << app.Dump();
  EXPECT_TRUE(app.Enabled(dialog, IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_CONNECT));
  EXPECT_TRUE(app.BarButtonEnabled(IDC_OPTIONS));
  // And Connect works again.
  ASSERT_TRUE(App::Ok(app.Command("main_dialog", IDC_CONNECT)));
  EXPECT_NE(app.WaitForModal("DLG_HOST"), 0u) << app.Dump();
}

}  // namespace
