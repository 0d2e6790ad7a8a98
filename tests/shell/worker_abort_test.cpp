// The worker's start and end rules and the Abort and Disconnect sequences, run
// in-process against the scripted server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "services/busy.h"
#include "settings/connect_dialog.h"
#include "shell/abort.h"
#include "shell/main_window.h"
#include "shell/message_loop.h"
#include "shell_fixture.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/scripted_ftp_server.h"

namespace {

using shelltest::LogLines;
using shelltest::MainDialogTest;
using shelltest::WaitUntil;

constexpr wchar_t kBusy[] = L"Currently busy with another remote operation ...\n";

class WorkerTest : public MainDialogTest {
 protected:
  // A control connection whose greeting has been read, as after a login.
  void OpenControl(ftptest::ScriptedFtpServer& server) {
    server.Start();
    session_profile.FtpPort = server.port();
    ctrl_skt = ConnectControl(L"127.0.0.1");
    ASSERT_NE(ctrl_skt, -1) << DumpLog();
    ASSERT_EQ(GetReply(ctrl_skt), 2) << DumpLog();
    connected = true;
    shelltest::ResetLog();
  }
};

TEST_F(WorkerTest, OneWorkerAtATimeWithItsContext) {
  std::atomic<bool> release{false};
  std::atomic<unsigned> seen_command{0};
  ASSERT_TRUE(StartWorker(
      [&] {
        seen_command = static_cast<unsigned>(worker_context.command);
        while (!release) threads::Sleep(2);
        EndWorker();
      },
      dialog_, ui::MakeWParam(IDC_REMOTE_MKDIR, 0)));
  EXPECT_TRUE(IsBusy());
  EXPECT_FALSE(StartWorker([] { EndWorker(); }, dialog_, 99));
  EXPECT_EQ(LogLines(), std::vector<std::wstring>{kBusy});
  EXPECT_EQ(worker_context.command, ui::MakeWParam(IDC_REMOTE_MKDIR, 0));
  release = true;
  ASSERT_TRUE(WaitUntil([] { return !IsBusy(); }));
  EXPECT_EQ(seen_command, ui::MakeWParam(IDC_REMOTE_MKDIR, 0));
  EXPECT_FALSE(ui::IsDlgItemEnabled(dialog_, IDC_ABORT));
}

// A worker clears busy in EndWorker just before its thread ends; a command
// given in that moment must still start.
TEST_F(WorkerTest, ACommandRightAfterEndWorkerStarts) {
  ASSERT_TRUE(StartWorker(
      [] {
        EndWorker();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      },
      dialog_, 1));
  ASSERT_TRUE(WaitUntil([] { return !IsBusy(); }));
  std::atomic<bool> ran{false};
  EXPECT_TRUE(StartWorker(
      [&] {
        ran = true;
        EndWorker();
      },
      dialog_, 2));
  EXPECT_TRUE(WaitUntil([&] { return ran.load() && !IsBusy(); })) << DumpLog();
}

TEST_F(WorkerTest, AbortWhileIdleDoesNothingAtAll) {
  ftptest::ScriptedFtpServer server;
  server.AddSession(ftptest::Dialogue().Reply("220 ready"));
  OpenControl(server);
  const int ctrl = ctrl_skt;
  AbortRemoteOperation(dialog_);
  EXPECT_TRUE(LogLines().empty()) << DumpLog();
  EXPECT_EQ(ctrl_skt, ctrl);
  EXPECT_TRUE(connected);
  EXPECT_FALSE(abort_requested);
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_TRUE(server.Commands().empty());
}

// Abort during a MKD-like exchange: no data connection, so no abort reply is
// read; the connection stays usable.
TEST_F(WorkerTest, AbortWithoutADataConnectionReadsNoReply) {
  ftptest::ScriptedFtpServer server;
  server.AddSession(ftptest::Dialogue()
                        .Reply("220 ready")
                        .Expect("MKD slow")
                        .Gate("mkd")
                        .Reply("257 made")
                        .Expect("NOOP")
                        .Reply("200 fine"));
  OpenControl(server);
  ASSERT_TRUE(StartWorker(
      [] {
        SetAbortEnabled(true);
        DoMkd(ctrl_skt, L"slow");
        EndWorker();
      },
      dialog_, ui::MakeWParam(IDC_REMOTE_MKDIR, 0)));
  // The abort comes while the server holds the reply.
  ASSERT_TRUE(server.WaitGate("mkd"));
  ASSERT_TRUE(WaitUntil([] { return in_command.load() != 0; }));
  AbortRemoteOperation(dialog_);
  server.Release("mkd");
  EXPECT_FALSE(IsBusy());
  EXPECT_FALSE(threads::WorkerRunning());
  EXPECT_EQ(CountLog(L"Aborting Remote thread\n"), 1) << DumpLog();
  EXPECT_EQ(CountLog(L"WARNING: If the abort fails you may have to close/exit"), 1);
  EXPECT_EQ(CountLog(L"Remote Operation Aborted\n"), 1);
  EXPECT_EQ(CountLog(L"Waiting for Abort Response message. (550)\n"), 0);
  EXPECT_EQ(CountLog(L"Remote Connection Aborted\n"), 0);
  EXPECT_TRUE(connected);
  EXPECT_EQ(in_command.load(), 0);
  EXPECT_FALSE(ui::IsDlgItemEnabled(dialog_, IDC_ABORT));
  EXPECT_FALSE(ui::CommandBarButtonEnabled(command_bar, IDC_ABORT));
}

// Abort during a file receive: the data connection is closed, one reply is
// read, the local side is re-listed with the partial file, and the control
// connection takes the next command.
TEST_F(WorkerTest, AbortDuringAReceiveReadsTheAbortReplyAndShowsThePartialFile) {
  ftptest::ScriptedFtpServer server;
  server.AddSession(ftptest::Dialogue()
                        .Reply("220 ready")
                        .Expect("PASV")
                        .Pasv()
                        .Expect("RETR big.bin")
                        .Reply("150 here it comes")
                        .AcceptData()
                        .DataSend(std::string(4, 'x'), 2, 10)
                        .Gate("flowing")
                        .DataSend(std::string(36, 'x'), 2, 10)
                        .DataClose()
                        .Reply("426 transfer aborted")
                        .Expect("NOOP")
                        .Reply("200 fine"));
  OpenControl(server);
  program_options.passive_mode = 1;
  current_type = L'I';
  ASSERT_TRUE(StartWorker(
      [] {
        SetAbortEnabled(true);
        DoGet(ctrl_skt, L"\\", L"RETR big.bin", L"big.bin", L"big.bin", L'I');
        EndWorker();
      },
      dialog_, ui::MakeWParam(IDC_RECEIVE, 0)));
  // The received-byte count shows once data is flowing into the open file;
  // the server holds the rest until the abort has begun (the abort then reads
  // the server's answer).
  ASSERT_TRUE(server.WaitGate("flowing"));
  ASSERT_TRUE(WaitUntil([&] { return !ui::GetDlgItemText(dialog_, IDC_RECEIVED_BYTES).empty(); })) << DumpLog();
  std::thread release([this, &server] {
    WaitUntil([this] { return CountLog(L"Aborting Remote thread\n") > 0; }, 10000);
    server.Release("flowing");
  });
  AbortRemoteOperation(dialog_);
  release.join();
  EXPECT_EQ(data_skt, -1);
  EXPECT_FALSE(recv_file_open);
  EXPECT_EQ(CountLog(L"Waiting for Abort Response message. (550)\n"), 1) << DumpLog();
  EXPECT_EQ(CountLog(L"Got abort response = 550 \n"), 1) << DumpLog();
  EXPECT_EQ(CountLog(L"Remote Operation Aborted\n"), 1);
  bool listed = false;
  for (int i = 0; i < ui::ListViewCount(dialog_, IDC_LOCAL_FILES); ++i) {
    listed |= ui::ListViewItemText(dialog_, IDC_LOCAL_FILES, i, 0) == L"big.bin";
  }
  EXPECT_TRUE(listed) << "the partial file is not listed";
  EXPECT_EQ(SendCommand(ctrl_skt, L"NOOP"), 2) << DumpLog();
}

// Disconnect while not connected: no QUIT and no socket work; the remote side
// and the title are reset all the same.
TEST_F(WorkerTest, DisconnectWhileNotConnectedSendsNothing) {
  ui::SetWindowText(window_, L"somehost");
  ui::SetDlgItemText(dialog_, IDC_REMOTE_PATH, L"/old");
  DisconnectSession(dialog_, IDC_DISCONNECT);
  for (const auto& line : LogLines()) EXPECT_EQ(line.find(L"QUIT"), std::wstring::npos) << DumpLog();
  EXPECT_EQ(ui::GetWindowText(window_), L"Corvane");
  EXPECT_EQ(ui::GetDlgItemText(dialog_, IDC_REMOTE_PATH), L"");
  EXPECT_TRUE(ui::IsDlgItemEnabled(dialog_, IDC_CONNECT));
  EXPECT_FALSE(ui::IsDlgItemEnabled(dialog_, IDC_DISCONNECT));
}

// Disconnect while a Connect worker waits for the greeting: the worker is
// stopped, the half-open connection gets QUIT, and `connecting` does not
// survive to make a later Abort drop a good connection.
TEST_F(WorkerTest, DisconnectDuringAConnectLeavesNoConnectingState) {
  ftptest::ScriptedFtpServer server;
  server.AddSession(ftptest::Dialogue().Gate("greeting").Reply("220 late"));
  server.Start();
  session_profile.FtpPort = server.port();
  ASSERT_TRUE(StartWorker(
      [] {
        connecting = true;
        ctrl_skt = ConnectControl(L"127.0.0.1");
        GetReply(ctrl_skt);
        connecting = false;
        EndWorker();
      },
      dialog_, ui::MakeWParam(IDC_CONNECT, 0)));
  // in_command is raised (atomically) after ctrl_skt is stored: read it first.
  ASSERT_TRUE(WaitUntil([] { return in_command.load() != 0 && ctrl_skt != -1; })) << DumpLog();
  // The server has the connection and holds its greeting back.
  ASSERT_TRUE(server.WaitGate("greeting"));
  DisconnectSession(dialog_, IDC_DISCONNECT);
  server.Release("greeting");
  EXPECT_EQ(CountLog(L"Aborting thread before closing/exiting\n"), 1) << DumpLog();
  EXPECT_FALSE(connecting);
  EXPECT_FALSE(IsBusy());
  EXPECT_EQ(ctrl_skt, -1);
  EXPECT_FALSE(connected);
}

}  // namespace

namespace {

// Close: the dialog goes, the options are saved, the quit message carries 0,
// and input that still arrives afterwards starts nothing.
TEST_F(WorkerTest, CloseSavesTheOptionsAndLaterInputIsIgnored) {
  program_options.TxType = L'L';
  CloseMainDialog(dialog_);
  EXPECT_EQ(main_dialog, ui::kNoWindow);
  EXPECT_FALSE(ui::IsWindow(dialog_));
  std::ifstream reg(root_ / "registry.reg");
  const std::string stored((std::istreambuf_iterator<char>(reg)), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("\"TxType\"=\"L8\""), std::string::npos) << stored;

  EXPECT_EQ(MainWndProc(window_, ui::WM_COMMAND, ui::MakeWParam(IDC_CONNECT, 0), 0), 0);
  EXPECT_FALSE(StartPatternBoxWorker(window_));
  EXPECT_FALSE(IsBusy());
  EXPECT_FALSE(threads::WorkerRunning());
  ui::Message m;
  while (ui::GetMessage(m)) ui::DispatchMessage(m);
  EXPECT_EQ(m.wparam, 0u);
  EXPECT_FALSE(threads::WorkerRunning()) << "a queued command started a worker";
}

}  // namespace
