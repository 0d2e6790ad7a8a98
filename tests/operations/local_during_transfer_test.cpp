// A local change of directory while a worker receives selected files: each file
// goes into the directory read together with its name, and a received file's
// row never lands in another directory's list.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ftp/connection.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "operations/local_ops.h"
#include "operations/receive.h"
#include "ops_fixture.h"
#include "platform/threads/threads.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

namespace opstest {
namespace {

using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;

std::string UnixFile(const std::string& name, std::size_t size) {
  return "-rw-r--r--   1 u  g  " + std::to_string(size) + " Jan 01  2020 " + name;
}

class LocalDuringTransferTest : public OperationsTest {};

TEST_F(LocalDuringTransferTest, ChangeOfDirectoryTakesEffectFromTheNextFile) {
  std::filesystem::create_directories(root_ / "sub");
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixFile("first", 5), UnixFile("second", 6)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  // The first file is held back until the local change has happened.
  d.Expect("PASV").Pasv().Expect("RETR first").Gate("first").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend("first").DataClose().Reply("226 Transfer complete.");
  d.Expect("PASV").Pasv().Expect("RETR second").Reply("150 Opening BINARY mode data connection.");
  d.AcceptData().DataSend("second").DataClose().Reply("226 Transfer complete.");
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  ListLocalDirectory(local_cwd);
  SelectFileRows(IDC_REMOTE_FILES, {L"first", L"second"});

  ASSERT_TRUE(threads::StartWorker([] { ReceiveSelectedFiles(); }));
  ASSERT_TRUE(server.WaitGate("first"));
  SelectDirectories(IDC_LOCAL_DIRS, {L"sub"});
  LocalChDir();  // on this, the user-interface, thread while the worker waits
  EXPECT_EQ(local_cwd, L"\\sub\\");
  EXPECT_EQ(ui::ListViewCount(main_dialog, IDC_LOCAL_FILES), 0);
  server.Release("first");
  for (int i = 0; i < 500 && threads::WorkerRunning(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_FALSE(threads::WorkerRunning());

  EXPECT_EQ(ReadFile("first"), "first");
  EXPECT_EQ(ReadFile("sub/second"), "second");
  EXPECT_FALSE(Exists("sub/first"));
  // The re-listing at the end shows \sub\ with only the file that went there.
  ASSERT_EQ(ui::ListViewCount(main_dialog, IDC_LOCAL_FILES), 1);
  EXPECT_EQ(ui::ListViewItemText(main_dialog, IDC_LOCAL_FILES, 0, 0), L"second");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

}  // namespace
}  // namespace opstest
