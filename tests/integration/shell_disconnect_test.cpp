// Disconnect, the OK and close adornments and Close, end to end against
// pyftpdlib and vsftpd on loopback.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "resources/ids.h"
#include "shell_app.h"
#include "support/real_servers.h"

namespace {

using shellapp::App;
using shellapp::Count;
using shellapp::CountContaining;

// Returns null after recording the reason. ADD_FAILURE is used because the fatal ASSERT macros
// cannot stand in a function that returns a value, so the caller must test the pointer.
std::unique_ptr<ftptest::RealServer> Server(bool vsftpd) {
  std::string why;
  auto server = vsftpd ? ftptest::StartVsftpd(&why) : ftptest::StartPyftpdlib(&why);
  if (!server) ADD_FAILURE() << why;
  return server;
}

class ShellDisconnectTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_ = Server(GetParam());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use server_
    // without checking it.
    ASSERT_TRUE(server_);
    // A file the listing must show.
    std::ofstream(server_->upload_host_dir / "listed.txt") << "x";
    ASSERT_TRUE(app_.StartWith()) << app_.Dump();
  }
  void ConnectAndCheck() {
    // Connect only reports that the program went idle; the title, the remote lists and the path
    // checked next show that the login and the first listing worked.
    ASSERT_TRUE(app_.Connect("127.0.0.1", server_->port, server_->user, server_->password)) << app_.Dump();
    const unsigned dialog = app_.MainDialog();
    ASSERT_EQ(app_.Title(app_.MainWindow()), "127.0.0.1") << app_.Dump();
    // The sum accepts an entry in either list, be it a file or a directory.
    ASSERT_GT(app_.RowCount(dialog, IDC_REMOTE_FILES) + app_.RowCount(dialog, IDC_REMOTE_DIRS), 0) << app_.Dump();
    ASSERT_NE(app_.Text(dialog, IDC_REMOTE_PATH), "");
    // Idle and connected: the Connect worker's end disabled Abort again.
    EXPECT_FALSE(app_.Enabled(dialog, IDC_CONNECT));
    EXPECT_TRUE(app_.Enabled(dialog, IDC_DISCONNECT));
    EXPECT_FALSE(app_.Enabled(dialog, IDC_ABORT));
    EXPECT_FALSE(app_.BarButtonEnabled(IDC_CONNECT));
    EXPECT_TRUE(app_.BarButtonEnabled(IDC_DISCONNECT));
    EXPECT_FALSE(app_.BarButtonEnabled(IDC_ABORT));
    EXPECT_TRUE(app_.BarButtonEnabled(IDC_OPTIONS));
    // Each call opens the popup again and reads a new state, so neither check relies on an earlier
    // menu state.
    EXPECT_FALSE(app_.MenuItemEnabledAfterOpening(IDC_CONNECT));
    EXPECT_TRUE(app_.MenuItemEnabledAfterOpening(IDC_DISCONNECT));
  }
  // The counterpart of ConnectAndCheck for the same controls, bar buttons and menu items. It does
  // not wait, so callers first wait until the program is idle.
  void ExpectDisconnectedLook() {
    const unsigned dialog = app_.MainDialog();
    EXPECT_EQ(app_.Title(app_.MainWindow()), "Corvane");
    // Exactly 0 also shows that the list is still there, since RowCount gives -1 for a missing
    // control.
    EXPECT_EQ(app_.RowCount(dialog, IDC_REMOTE_FILES), 0);
    EXPECT_EQ(app_.RowCount(dialog, IDC_REMOTE_DIRS), 0);
    EXPECT_EQ(app_.Text(dialog, IDC_REMOTE_PATH), "");
    EXPECT_TRUE(app_.Enabled(dialog, IDC_CONNECT));
    EXPECT_FALSE(app_.Enabled(dialog, IDC_DISCONNECT));
    EXPECT_FALSE(app_.Enabled(dialog, IDC_ABORT));
    EXPECT_TRUE(app_.BarButtonEnabled(IDC_CONNECT));
    EXPECT_FALSE(app_.BarButtonEnabled(IDC_DISCONNECT));
    EXPECT_FALSE(app_.BarButtonEnabled(IDC_ABORT));
    EXPECT_TRUE(app_.MenuItemEnabledAfterOpening(IDC_CONNECT));
    EXPECT_FALSE(app_.MenuItemEnabledAfterOpening(IDC_DISCONNECT));
  }
  // Declared before app_ and therefore destroyed after it: the server object outlives the
  // program's client.
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

TEST_P(ShellDisconnectTest, DisconnectWhileIdleSendsQuitAndEmptiesTheRemoteSide) {
  ConnectAndCheck();
  // Taken after the connection is up, so the lines of the login are left out of the counts below.
  const std::size_t mark = app_.LogLines().size();
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_DISCONNECT)));
  ASSERT_TRUE(app_.WaitIdle());
  auto lines = app_.LogSince(mark);
  EXPECT_EQ(Count(lines, "QUIT"), 1) << app_.Dump();
  // 221 is the FTP reply that closes a session. Only the code is searched for, because the text
  // after it is up to the server.
  EXPECT_EQ(CountContaining(lines, "221"), 1) << app_.Dump();
  ExpectDisconnectedLook();
  // Disconnect again, now not connected (command CMD_DISCONNECT_ALT, which no control
  // carries, since the button is disabled): nothing goes out.
  const std::size_t mark2 = app_.LogLines().size();
  // The second mark leaves out the QUIT of the first Disconnect, so the count below must be 0.
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", CMD_DISCONNECT_ALT)));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(Count(app_.LogSince(mark2), "QUIT"), 0) << app_.Dump();
  ExpectDisconnectedLook();
}

TEST_P(ShellDisconnectTest, OkAdornmentDisconnectsAndTheProgramGoesOn) {
  ConnectAndCheck();
  const std::size_t mark = app_.LogLines().size();
  // The adornment belongs to the main window, unlike the Disconnect button, which is a control of
  // the main dialog.
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"adornment","window":"main_window","which":"ok"})")));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(Count(app_.LogSince(mark), "QUIT"), 1) << app_.Dump();
  EXPECT_TRUE(app_.Running());
  ExpectDisconnectedLook();
  // Still usable: connect again.
  ConnectAndCheck();
}

TEST_P(ShellDisconnectTest, CloseAdornmentWhileConnectedEndsWithoutQuit) {
  ConnectAndCheck();
  const std::size_t mark = app_.LogLines().size();
  ASSERT_TRUE(App::Ok(app_.Request(R"({"op":"adornment","window":"main_window","which":"close"})")));
  // Waits for the exit instead of for idle, as the program is expected to end here. Counting after
  // the exit also takes in lines logged on the way out.
  EXPECT_EQ(app_.WaitExit(), 0) << app_.Dump();
  EXPECT_EQ(Count(app_.LogSince(mark), "QUIT"), 0) << app_.Dump();
}

// Close sends QUIT, saves the options (here the transfer type chosen with the
// radio buttons) and ends with 0.
TEST_P(ShellDisconnectTest, CloseWhileConnectedSendsQuitSavesTheOptionsAndExitsWithZero) {
  ConnectAndCheck();
  // Chosen before the mark and before Close, because the test looks for this choice in the file
  // saved at the end.
  ASSERT_TRUE(App::Ok(app_.Command("main_dialog", IDC_TYPE_ASCII)));
  const std::size_t mark = app_.LogLines().size();
  EXPECT_EQ(app_.Close(), 0) << app_.Dump();
  EXPECT_EQ(Count(app_.LogSince(mark), "QUIT"), 1) << app_.Dump();
  // Read only after Close has returned the exit code. This is the same file that StartWith filled
  // before the start, and it had no TxType entry then.
  std::ifstream in(app_.RegistryFile());
  std::stringstream reg;
  reg << in.rdbuf();
  EXPECT_NE(reg.str().find("\"TxType\"=\"ASCII\""), std::string::npos) << reg.str();
}

// Runs each test of the fixture once per server: false gives pyftpdlib and true gives vsftpd, as
// in Server.
INSTANTIATE_TEST_SUITE_P(Servers, ShellDisconnectTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The names become part of the test names, so they must be unique and
                           // may hold only letters, digits and underscores.
                           return info.param ? "vsftpd" : "pyftpdlib";
                         });

}  // namespace
