// Receiving files and trees from scripted servers: a failed RETR in the middle,
// unsafe names skipped, hostile listings kept inside the receiving directory,
// the pane's own "..", existing and unenterable local directories.
#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"

namespace opstest {
namespace {

using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::AddRetr;
using ftptest::UnixDir;
using ftptest::UnixFile;
using ftptest::UnixLink;


class ReceiveTest : public OperationsTest {};

// One refused file ends the walk over the selection: a stays, b fails, and c is never asked for.
TEST_F(ReceiveTest, FailedRetrInTheMiddleKeepsTheFirstAndSkipsTheRest) {
  Dialogue d = LoginDialogue();
  AddListing(d, "/home/u", {UnixFile("a", 3), UnixFile("b", 3), UnixFile("c", 3)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "a", "AAA");
  // The refusal comes before any data connection is accepted, and the script then only waits for
  // the close, so a RETR for c would not fit it.
  d.Expect("PASV").Pasv().Expect("RETR b").Reply("550 Failed to open file.");
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectFileRows(IDC_REMOTE_FILES, {L"a", L"b", L"c"});

  ReceiveSelectedFiles();

  EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), L"Error receiving");
  EXPECT_TRUE(HasLogLine(L"Receiving a as a (1 of 3)"));
  // The progress line is logged before the outcome is known, so b has one although its transfer
  // fails.
  EXPECT_TRUE(HasLogLine(L"Receiving b as b (2 of 3)"));
  EXPECT_EQ(ReadFile("a"), "AAA");
  EXPECT_FALSE(Exists("c"));
  // The local side is re-listed: the first file shows with its size.
  ASSERT_EQ(ui::ListViewCount(main_dialog, IDC_LOCAL_FILES), 1);
  // With just one row in the list, the failed b has left no empty file behind.
  EXPECT_EQ(ui::ListViewItemText(main_dialog, IDC_LOCAL_FILES, 0, 0), L"a");
  EXPECT_EQ(ui::ListViewItemText(main_dialog, IDC_LOCAL_FILES, 0, 2), L"3");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  // Read after WaitDone, when the session is over and the list of commands is complete.
  std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "RETR c"), 0);
}

TEST_F(ReceiveTest, SelectedFilesWithUnsafeNamesAreSkipped) {
  Dialogue d = LoginDialogue();
  // The first unsafe name stands before the plain one, so this also shows that a skip does not end
  // the walk. A backslash separates directories in local paths, which makes "x\y" as unusable as a
  // name with a slash.
  AddListing(d, "/srv", {UnixFile("../up.txt", 2), UnixFile("plain.txt", 5), UnixFile("x\\y", 2)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "plain.txt", "plain");
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  // Index -1 selects every row, the unsafe names included; the skipping is thus left to the
  // receive itself.
  ui::ListViewSetSelected(main_dialog, IDC_REMOTE_FILES, -1, true);

  ReceiveSelectedFiles();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // The whole device tree is compared, so a stray file anywhere under the root would show, not
  // just one at an expected place.
  EXPECT_EQ(DeviceTree(), std::vector<std::string>{"plain.txt"});
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"../up.txt\": not usable as a local name"));
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"x\\y\": not usable as a local name"));
}

// A hostile listing: a directory "..", links named "..", names holding "/" or
// "\". Only the plain names are fetched, each skipped name is logged, and
// nothing is written outside the receiving directory \in.
TEST_F(ReceiveTest, TreeReceiveNeverLeavesTheReceivingDirectory) {
  std::filesystem::create_directories(root_ / "in");
  SetLocalDirectory(L"\\in\\");
  ListLocalDirectory(local_cwd);

  Dialogue d = LoginDialogue();
  // The same entries serve for the first listing and for the one after the walk returns to /srv.
  const std::vector<std::string> top = {UnixDir(".."), UnixDir("good"), UnixDir("up\\..\\..")};
  AddListing(d, "/srv", top, false);
  d.Expect("CWD good").Reply("250 ok");
  AddListing(d, "/srv/good",
             {UnixFile("ok.txt", 2), UnixFile("../escape.txt", 4), UnixFile("sub\\evil.txt", 4),
              UnixLink("..", "/etc"), UnixDir("..")},
             false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "ok.txt", "ok");
  // The way back up names the full path that was noted before, so it does not depend on what the
  // server makes of "..".
  d.Expect("CWD /srv").Reply("250 ok");
  AddListing(d, "/srv", top, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  // Selects every directory entry, so the walk meets the pane's own ".." as well as the names the
  // server sent.
  ui::ListBoxSetSelected(main_dialog, IDC_REMOTE_DIRS, -1, true);
  ResetTreeCounts();

  ReceiveTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // "in" was made by the test; only good and ok.txt come from the server.
  EXPECT_EQ(DeviceTree(), (std::vector<std::string>{"in", "in/good", "in/good/ok.txt"}));
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"up\\..\\..\": not usable as a local name"));
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"../escape.txt\": not usable as a local name"));
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"sub\\evil.txt\": not usable as a local name"));
  // Several entries bear this name, and the check asks for at least one such line, not for one per
  // entry.
  EXPECT_TRUE(HasLogLine(L"Skipping remote name \"..\": not usable as a local name"));
  EXPECT_TRUE(HasLogLine(L"Created local directory good"));
  // The counts are 1 here, so both nouns are in the singular; the ".." entries and the other
  // skipped names add nothing.
  EXPECT_TRUE(HasLogLine(L"1 file received, 1 directory created."));
  std::vector<std::string> commands = server.Commands();
  // Looks at what was sent, not at what was stored: no unsafe directory may be entered on the
  // server either.
  for (const std::string& c : commands) {
    EXPECT_FALSE(c.starts_with("CWD ..") || c.starts_with("CWD up")) << c;
  }
  // The walk goes down into good and must come back to where it began.
  EXPECT_EQ(local_cwd, L"\\in\\");
}

// A directory whose name sorts before ".." ("(old)", "-build") moves the
// listing's own ".." off index 0: it is still the pane's entry, not a name from
// the server, and is passed over without a warning.
TEST_F(ReceiveTest, TreeReceivePassesOverThePanesOwnDotDotWhereverItSorts) {
  Dialogue d = LoginDialogue();
  AddListing(d, "/", {UnixDir("pub")}, false);
  d.Expect("CWD pub").Reply("250 ok");
  // "(" has a lower character code than ".", so "(old)" stands at index 0 and ".." after it.
  AddListing(d, "/pub", {UnixDir("(old)")}, false);
  d.Expect("CWD (old)").Reply("250 ok");
  AddListing(d, "/pub/(old)", {"total 0"}, false);
  d.Expect("CWD /pub").Reply("250 ok");
  AddListing(d, "/pub", {UnixDir("(old)")}, false);
  d.Expect("CWD /").Reply("250 ok");
  AddListing(d, "/", {UnixDir("pub")}, false);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"pub"});
  ResetTreeCounts();

  ReceiveTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  // Directories are created even when no file is received into them.
  EXPECT_EQ(DeviceTree(), (std::vector<std::string>{"pub", "pub/(old)"}));
  for (const std::wstring& line : LogLines()) EXPECT_FALSE(line.starts_with(L"Skipping remote name")) << text::ToUtf8(line);
  EXPECT_EQ(local_cwd, L"\\");
}

// Receiving into a directory that is already there merges: new.txt is added beside old.txt, which
// keeps its content.
TEST_F(ReceiveTest, TreeReceiveIntoAnExistingDirectoryCreatesNothing) {
  WriteFile("pub/old.txt", "kept");
  Dialogue d = LoginDialogue();
  AddListing(d, "/", {UnixDir("pub")}, false);
  d.Expect("CWD pub").Reply("250 ok");
  AddListing(d, "/pub", {UnixFile("new.txt", 3)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "new.txt", "new");
  d.Expect("CWD /").Reply("250 ok");
  AddListing(d, "/", {UnixDir("pub")}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"pub"});
  ResetTreeCounts();

  ReceiveTree();

  for (const std::wstring& line : LogLines()) EXPECT_FALSE(line.starts_with(L"Created local directory"));
  // Only directories that were really made are counted; pub was entered but existed before, hence
  // the 0.
  EXPECT_TRUE(HasLogLine(L"1 file received, 0 directories created."));
  EXPECT_EQ(ReadFile("pub/new.txt"), "new");
  EXPECT_EQ(ReadFile("pub/old.txt"), "kept");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

// A local file in the place of the directory to make: nothing of that remote
// directory is fetched, so its files cannot land in the parent.
TEST_F(ReceiveTest, TreeReceiveSkipsADirectoryThatCannotBeEntered) {
  // A plain file named pub takes the place where the local directory would have to be.
  WriteFile("pub", "a file, not a directory");
  Dialogue d = LoginDialogue();
  AddListing(d, "/", {UnixDir("pub")}, false);
  // No CWD is scripted: the local directory is tried before the remote one is entered, so a
  // failure leaves the remote side in / with nothing to return from.
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"pub"});
  ResetTreeCounts();

  ReceiveTree();

  EXPECT_TRUE(HasLogLine(L"Cannot enter local directory pub, directory skipped"));
  // The file in the way is neither removed nor overwritten.
  EXPECT_EQ(ReadFile("pub"), "a file, not a directory");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "CWD pub"), 0);
}

}  // namespace
}  // namespace opstest
