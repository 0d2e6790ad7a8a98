// Sending files and trees to scripted servers: the status texts, nothing
// selected, a failed STOR, the walk's order and counts, existing remote
// directories, the first sorted directory and MKD failures that stop the tree.
#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "local/local_dir.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"

namespace opstest {
namespace {

using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixDir;
using ftptest::UnixFile;


class SendTest : public OperationsTest {};

// Two of six files are selected, so that a file's row number and its place within the selection
// differ.
TEST_F(SendTest, SelectedRowsShowTheirPositionAndTheSelectedCount) {
  for (int i = 1; i <= 6; ++i) WriteFile("f" + std::to_string(i), "content of file " + std::to_string(i));
  ListLocalDirectory(local_cwd);
  SelectFileRows(IDC_LOCAL_FILES, {L"f3", L"f5"});

  Dialogue d = LoginDialogue();
  d.Expect("TYPE I").Reply("200 Switching to Binary mode.");
  for (const char* name : {"f3", "f5"}) {
    d.Expect("PASV").Pasv().Expect(std::string("STOR ") + name).Reply("150 Ok to send data.");
    d.AcceptData().DataReceive().Reply("226 Transfer complete.");
  }
  // The only listing in this test is the one made after the sending. The sizes match the data:
  // "content of file 3" has 17 characters.
  AddListing(d, "/home/u", {UnixFile("f3", 17), UnixFile("f5", 17)}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  // Chosen after the login, so that the echoed texts come from the sending alone; TearDown sets it
  // back to 0.
  ui::SetEchoControl(IDC_STATUS_TOP);

  SendSelectedFiles();

  std::vector<std::wstring> progress;
  for (const std::wstring& text : EchoTexts()) {
    if (text.starts_with(L"sending ")) progress.push_back(text);
  }
  // The first number is the row in the list and the second the number of selected rows. f3 is in
  // row 3 with two rows selected, which gives "3 of 2".
  EXPECT_EQ(progress, (std::vector<std::wstring>{L"sending f3 as f3 (3 of 2)", L"sending f5 as f5 (5 of 2)"}));
  EXPECT_EQ(server.ReceivedData(), (std::vector<std::string>{"content of file 3", "content of file 5"}));
  // The re-listing shows the new files.
  EXPECT_EQ(ui::ListViewCount(main_dialog, IDC_REMOTE_FILES), 2);
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
}

TEST_F(SendTest, NothingSelectedSendsNothingAndDoesNotRelist) {
  WriteFile("f1", "x");
  ListLocalDirectory(local_cwd);
  Dialogue d = LoginDialogue();
  // The script goes from the login straight to the close, so a TYPE I, STOR or LIST would not fit
  // it.
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);

  SendSelectedFiles();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  // Compares the complete command list, which rules out any further command after the login.
  EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER u", "PASS p"}));
  // The early return must not leave the Abort button enabled.
  EXPECT_FALSE(ui::IsDlgItemEnabled(main_dialog, IDC_ABORT));
}

TEST_F(SendTest, FailedStoreStopsTheWalkAndStillRelists) {
  for (const char* name : {"a", "b", "c"}) WriteFile(name, name);
  ListLocalDirectory(local_cwd);
  SelectFileRows(IDC_LOCAL_FILES, {L"a", L"b", L"c"});
  Dialogue d = LoginDialogue();
  d.Expect("TYPE I").Reply("200 Binary");
  // The refusal answers STOR directly, with no data accepted. b and c have no steps, since the
  // first failure ends the walk.
  d.Expect("PASV").Pasv().Expect("STOR a").Reply("553 Could not create file.");
  // The listing is made even after a failure, so that the remote list shows what is really there.
  AddListing(d, "/home/u", {}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);

  SendSelectedFiles();

  EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), L"Error sending a");
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  std::vector<std::string> commands = server.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR b"), 0);
  // The LIST is the last command, so nothing was sent after the re-listing.
  EXPECT_EQ(commands.back(), "LIST");
}

// Sending Notes (two files and Old with one file) from the root while the
// remote side is /home/u: the order of the walk on the wire, the summary, and
// both sides back where they started. Old's listing moves no data at all, which
// must not take a file off the count.
TEST_F(SendTest, TreeSendFollowsTheWalkOrderAndCountsRight) {
  WriteFile("Notes/a.txt", "first note");
  WriteFile("Notes/b.txt", "second note");
  WriteFile("Notes/Old/c.txt", "old note");
  // The PASV steps below depend on this setting.
  program_options.passive_mode = 1;

  Dialogue d = LoginDialogue();
  AddListing(d, "/home/u", {}, false);
  // Each level follows one pattern: make the directory, enter it, list it, send its files, then go
  // down into its subdirectories.
  d.Expect("MKD Notes").Reply("257 \"/home/u/Notes\" created");
  d.Expect("CWD Notes").Reply("250 Directory successfully changed.");
  AddListing(d, "/home/u/Notes", {}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  for (const char* name : {"a.txt", "b.txt"}) {
    d.Expect("PASV").Pasv().Expect(std::string("STOR ") + name).Reply("150 Ok to send data.");
    d.AcceptData().DataReceive().Reply("226 Transfer complete.");
  }
  d.Expect("MKD Old").Reply("257 \"/home/u/Notes/Old\" created");
  d.Expect("CWD Old").Reply("250 ok");
  AddListing(d, "/home/u/Notes/Old", {}, true);
  d.Expect("TYPE I").Reply("200 Binary");
  d.Expect("PASV").Pasv().Expect("STOR c.txt").Reply("150 Ok to send data.");
  d.AcceptData().DataReceive().Reply("226 Transfer complete.");
  // Returns one level at a time by full path, with a listing at each stop: first Notes, then the
  // starting directory.
  d.Expect("CWD /home/u/Notes").Reply("250 ok");
  // The sizes are those of the data sent: "first note" has 10 characters and "second note" 11.
  AddListing(d, "/home/u/Notes", {UnixFile("a.txt", 10), UnixFile("b.txt", 11), UnixDir("Old")}, true);
  d.Expect("CWD /home/u").Reply("250 ok");
  AddListing(d, "/home/u", {UnixDir("Notes")}, false);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  // The files were written after SetUp listed the root, so the directory list must be filled again
  // before Notes can be selected.
  ListLocalDirectory(local_cwd);
  SelectDirectories(IDC_LOCAL_DIRS, {L"Notes"});
  ResetTreeCounts();

  SendTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(server.ReceivedData(), (std::vector<std::string>{"first note", "second note", "old note"}));
  EXPECT_TRUE(HasLogLine(L"Created remote directory Notes"));
  EXPECT_TRUE(HasLogLine(L"Created remote directory Old"));
  // Three files in two directories; the listings between them also use data connections but must
  // not change the count.
  EXPECT_TRUE(HasLogLine(L"3 files transmitted, 2 directories created."));
  EXPECT_EQ(local_cwd, L"\\");
  EXPECT_EQ(remote_cwd, L"/home/u");
  // The local file list must be showing when the walk is over.
  EXPECT_TRUE(ui::IsDlgItemVisible(main_dialog, IDC_LOCAL_FILES));
}

TEST_F(SendTest, TreeSendIntoAnExistingDirectoryWarnsAndGoesOn) {
  WriteFile("Docs/a.txt", "alpha");
  Dialogue d = LoginDialogue();
  AddListing(d, "/home/u", {UnixDir("Docs")}, false);
  // A 550 reply to MKD may just mean that the directory exists, so the walk warns and tries CWD,
  // which succeeds here. Other failures such as 553 stop the tree.
  d.Expect("MKD Docs").Reply("550 Create directory operation failed.");
  d.Expect("CWD Docs").Reply("250 ok");
  AddListing(d, "/home/u/Docs", {}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  d.Expect("PASV").Pasv().Expect("STOR a.txt").Reply("150 Ok to send data.");
  d.AcceptData().DataReceive().Reply("226 Transfer complete.");
  d.Expect("CWD /home/u").Reply("250 ok");
  AddListing(d, "/home/u", {UnixDir("Docs")}, true);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  ListLocalDirectory(local_cwd);
  SelectDirectories(IDC_LOCAL_DIRS, {L"Docs"});
  ResetTreeCounts();

  SendTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(server.ReceivedData(), std::vector<std::string>{"alpha"});
  EXPECT_TRUE(HasLogLine(
      L"Warning failure creating remote directory Docs, directory may already exist."));
  // Docs was entered but not made by this walk, so no directory is counted.
  EXPECT_TRUE(HasLogLine(L"1 file transmitted, 0 directories created."));
}

// "#old" sorts before ".." in the directory list: being first does not make it
// the ".." entry.
TEST_F(SendTest, TreeSendOfTheFirstSortedDirectory) {
  std::filesystem::create_directories(root_ / "#old");
  Dialogue d = LoginDialogue();
  AddListing(d, "/home/u", {}, false);
  d.Expect("MKD #old").Reply("257 \"/home/u/#old\" created");
  d.Expect("CWD #old").Reply("250 ok");
  AddListing(d, "/home/u/#old", {}, false);
  d.Expect("CWD /home/u").Reply("250 ok");
  AddListing(d, "/home/u", {UnixDir("#old")}, false);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  ListLocalDirectory(local_cwd);
  // Checks the premise of the test: "#" has a lower character code than ".", so "#old" takes index
  // 0, ahead of "..".
  ASSERT_EQ(ui::ListBoxText(main_dialog, IDC_LOCAL_DIRS, 0), L"#old");
  SelectDirectories(IDC_LOCAL_DIRS, {L"#old"});
  // Zeroes the totals but keeps the records, unlike ResetTreeCounts.
  transfer_totals = TransferTotals{};
  dirs_created = 0;

  SendTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_TRUE(HasLogLine(L"Created remote directory #old"));
}

// A permanent refusal, a temporary one, and an MKD that is never sent (its
// name holds a line break) all stop the tree; none counts as a directory made.
TEST_F(SendTest, TreeStopsWhenMkdirFailsOrIsNotSent) {
  struct Case {
    std::string dir;
    const char* reply;  // nullptr: the command is refused before it is sent
    // The code in the line is the first digit of the reply: 553 gives 5 and 450 gives 4. An MKD
    // that is never sent has no reply and gives 0.
    std::wstring line;
  };
  const Case cases[] = {
      {"Docs", "553 Permission denied.", L"Aborting since remote mkdir failed...ecode = 5"},
      {"Busy", "450 Try again later.", L"Aborting since remote mkdir failed...ecode = 4"},
      {"Two\nlines", nullptr, L"Aborting since remote mkdir failed...ecode = 0"},
  };
  // Each case gets its own server and login, because a dialogue ends with the close of its
  // connection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    // The directory holds a file, so a walk that went on after the failure would have something to
    // send and would break the script.
    WriteFile(c.dir + "/a.txt", "alpha");
    Dialogue d = LoginDialogue();
    AddListing(d, "/home/u", {}, false);
    // For the name with the line break no MKD is scripted, so the session must go from the listing
    // straight to the close.
    if (c.reply) d.Expect("MKD " + c.dir).Reply(c.reply);
    d.AwaitClose();
    ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
    server.AddSession(d);
    server.Start();
    Login(server);
    DoDirList();
    ListLocalDirectory(local_cwd);
    SelectDirectories(IDC_LOCAL_DIRS, {text::Widen(c.dir)});
    ResetTreeCounts();

    SendTree();

    EXPECT_TRUE(HasLogLine(c.line));
    EXPECT_EQ(dirs_created, 0);
    EXPECT_TRUE(ui::IsDlgItemVisible(main_dialog, IDC_LOCAL_FILES));
    for (const std::wstring& line : LogLines()) {
      // A stopped tree logs no summary, so the word must not appear in any line.
      EXPECT_EQ(line.find(L"transmitted"), std::wstring::npos);
      EXPECT_EQ(line.find(L"Created remote directory"), std::wstring::npos);
    }
    ctrl_skt = CloseSocket(ctrl_skt);
    // Does by hand what TearDown does between tests, since the next case logs in again within the
    // same fixture.
    connected = false;
    server.WaitDone();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
    // With the MKD refused locally, the last command the server saw is the LIST from DoDirList;
    // otherwise it is the MKD itself, with no CWD after it.
    EXPECT_EQ(server.Commands().back(), c.reply ? "MKD " + c.dir : std::string("LIST"));
    // Clears the directory away, so that the next case finds only its own one in the local list.
    std::filesystem::remove_all(root_ / c.dir);
  }
}

}  // namespace
}  // namespace opstest
