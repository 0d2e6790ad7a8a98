// Directories of more than 2000 files: the views show 2000 rows and say how
// many they left out, the tree operations move every file.
#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/file_lists.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

namespace opstest {
namespace {

using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixDir;
using ftptest::UnixFile;

constexpr int kFiles = 2500;

std::string Name(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%04d", i);
  return name;
}

// The log lines that tell why a long walk ended early, for a failure message.
std::string TroubleLines() {
  std::string out;
  for (const std::wstring& line : LogLines()) {
    if (line.find(L"rror") != std::wstring::npos || line.find(L"ailed") != std::wstring::npos ||
        line.find(L"refused") != std::wstring::npos || line.find(L"Timer") != std::wstring::npos ||
        line.starts_with(L"4") || line.starts_with(L"5")) {
      out += text::ToUtf8(line) + "\n";
    }
  }
  return out;
}

class ManyEntriesTest : public OperationsTest {};

TEST_F(ManyEntriesTest, TreeReceiveFetchesEveryFileBeyondTheShownRows) {
  std::vector<std::string> lines;
  for (int i = 0; i < kFiles; ++i) lines.push_back(UnixFile(Name(i), 1));
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixDir("many")}, false);
  d.Expect("CWD many").Reply("250 ok");
  AddListing(d, "/srv/many", lines, false);
  d.Expect("TYPE I").Reply("200 Binary");
  for (int i = 0; i < kFiles; ++i) AddRetr(d, Name(i), "x");
  d.Expect("CWD /srv").Reply("250 ok");
  AddListing(d, "/srv", {UnixDir("many")}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  // Thousands of steps on a loaded machine: room for a slow one.
  server.set_step_timeout_ms(30000);
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"many"});
  ResetTreeCounts();

  ReceiveTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone(60000);
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << TroubleLines();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "many"), {}), kFiles);
  EXPECT_EQ(ReadFile("many/" + Name(kFiles - 1)), "x");
  EXPECT_TRUE(HasLogLine(L"500 files not shown: a list shows at most 2000"));
  EXPECT_TRUE(HasLogLine(L"Receiving f2499 as f2499 (2500 of 2500)"));
  EXPECT_TRUE(HasLogLine(L"2500 files received, 1 directory created.")) << TroubleLines();
}

TEST_F(ManyEntriesTest, TreeSendSendsEveryFileBeyondTheShownRows) {
  for (int i = 0; i < kFiles; ++i) WriteFile("many/" + Name(i), "y");
  ListLocalDirectory(local_cwd);
  Dialogue d = LoginDialogue();
  AddListing(d, "/r", {}, false);
  d.Expect("MKD many").Reply("257 made");
  d.Expect("CWD many").Reply("250 ok");
  AddListing(d, "/r/many", {}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  for (int i = 0; i < kFiles; ++i) {
    d.Expect("PASV").Pasv().Expect("STOR " + Name(i)).Reply("150 go").AcceptData().DataReceive().Reply("226 done");
  }
  d.Expect("CWD /r").Reply("250 ok");
  AddListing(d, "/r", {UnixDir("many")}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  // Thousands of steps on a loaded machine: room for a slow one.
  server.set_step_timeout_ms(30000);
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_LOCAL_DIRS, {L"many"});
  ResetTreeCounts();

  SendTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone(60000);
  EXPECT_EQ(server.Failures(), std::vector<std::string>{}) << TroubleLines();
  EXPECT_EQ(server.ReceivedData().size(), static_cast<std::size_t>(kFiles));
  // Entering the directory listed it: the view holds 2000 rows, the log says
  // what it left out.
  EXPECT_TRUE(HasLogLine(L"500 files not shown: a list shows at most 2000"));
  EXPECT_TRUE(HasLogLine(L"2500 files transmitted, 1 directory created.")) << TroubleLines();
}

}  // namespace
}  // namespace opstest
