// DoDirList against the scripted server: the remote path from PWD, detection
// once per connection, the LIST command and the pattern, the listing file read
// back line by line into the remote pane.
#include <gtest/gtest.h>

#include <atomic>

#include "ftp/login.h"
#include "listing/dir_list.h"
#include "platform/threads/threads.h"
#include "resources/ids.h"
#include "scripted_connection.h"

namespace {

// The path runs from the first quote to the next one, or to the end of the reply if it is never
// closed. Without a quote the result is "undecipherable", while an empty pair gives an empty path.
// Anything beyond kRemoteCwdLimit characters is cut, closed or not: 50 too many lose exactly those
// 50.
TEST(PwdReply, PathBetweenQuotes) {
  struct Case {
    std::wstring reply, path;
  };
  const Case cases[] = {
      {L"257 \"/home/ann\" is current directory", L"/home/ann"},
      {L"257 \"/open only", L"/open only"},
      {L"257 no quotes here", L"undecipherable"},
      {L"257 \"\"", L""},
      {L"257 \"" + std::wstring(1300, L'p') + L"\"", std::wstring(1300, L'p')},
      {L"257 \"" + std::wstring(kRemoteCwdLimit + 50, L'p') + L"\"", std::wstring(kRemoteCwdLimit, L'p')},
      {L"257 \"" + std::wstring(kRemoteCwdLimit + 50, L'q'), std::wstring(kRemoteCwdLimit, L'q')},
  };
  for (const Case& c : cases) EXPECT_EQ(PathFromPwdReply(c.reply), c.path) << text::ToUtf8(c.reply);
  // An empty pattern adds no trailing space to the command.
  EXPECT_EQ(ListCommand(L""), L"LIST");
  EXPECT_EQ(ListCommand(L"*.txt"), L"LIST *.txt");
}

using DoDirListTest = ScriptedListing;

// Each line tries a different rule. The total line and "." give no entry, the link goes among the
// directories under its own name without the target, and the last file has a space in its name.
// One line ends in LF alone.
const std::string kUnixListing =
    "total 12\r\n"
    "drwxr-xr-x   2 ann  staff   512 Mar 12  2001 docs\r\n"
    "drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 .\r\n"
    "-rw-r--r--   1 ann  staff  1234 Jan 15 10:30 notes.txt\n"
    "lrwxrwxrwx   1 ann  staff     9 Jan 15 10:30 site -> /srv/site\r\n"
    "-rw-r--r--   1 ann  staff    99 Feb  3 09:05 Apple pie.txt\r\n";

// Connect is never called, so there is no control connection. Old content is put in every part of
// the pane and in remote_cwd first, to see each one emptied.
TEST_F(DoDirListTest, NotConnectedEmptiesTheRemotePane) {
  ui::SetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH, L"/old");
  ui::ListBoxAdd(dlg.hwnd(), IDC_REMOTE_DIRS, L"old");
  AddFileRow(dlg.hwnd(), IDC_REMOTE_FILES, L"old", L"", L"");
  remote_cwd = L"/old";
  EXPECT_EQ(DoDirList(), 0);
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), L"");
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), std::vector<std::wstring>{});
  EXPECT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 0);
  EXPECT_EQ(remote_cwd, L"");
}

// One script serves both calls. HELP and SYST come between the first PWD and LIST, and the script
// has no place for them the second time.
TEST_F(DoDirListTest, FirstListingDetectsThenSecondSendsOnlyPwdAndList) {
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("257 \"/home/ann\" is current directory");
  d.Expect("HELP").ReplyLines({"214-The following commands are recognized.", " USER PASS MKD RMD RNFR RNTO DELE",
                               "214 Help OK."});
  d.Expect("SYST").Reply("215 UNIX Type: L8");
  PlayListing(d, "LIST", kUnixListing);
  d.Expect("PWD").Reply("257 \"/home/ann\"");
  PlayListing(d, "LIST", kUnixListing);
  Connect(d);

  EXPECT_EQ(DoDirList(), 0);
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), L"/home/ann");
  EXPECT_EQ(remote_cwd, L"/home/ann");
  EXPECT_EQ(session_profile.Type, TYPE_UNIX);
  // The ".." entry is not in the server's text; the listing adds it.
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), (std::vector<std::wstring>{L"..", L"docs", L"site"}));
  // Sort by Name; CR LF and LF alone parse alike.
  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), (std::vector<std::wstring>{L"Apple pie.txt", L"notes.txt"}));
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_DATE), (std::vector<std::wstring>{L"Feb  3 09:05", L"Jan 15 10:30"}));
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"99", L"1234"}));

  EXPECT_EQ(DoDirList(), 0);
  // The same counts as after the first call show that the second listing replaced the rows instead
  // of adding to them.
  EXPECT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 2);
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS).size(), 3u);
  // The exact order is compared, so a repeated HELP or SYST in the second listing would fail here.
  EXPECT_EQ(Finish(), (std::vector<std::string>{"PWD", "HELP", "SYST", "PASV", "LIST", "PWD", "PASV", "LIST"}));
}

// The type is already settled by the greeting during login, yet detection still has to run once
// for the HELP scan. SYST is left out, so nothing can replace the type.
TEST_F(DoDirListTest, ExosGreetingDecidesBeforeTheFirstListing) {
  session_profile.Uid = L"ann";
  session_profile.Pwd = L"secret";
  ftptest::Dialogue d;
  d.Reply("220 Unisys 5000 (EXOS) FTP server ready").Expect("USER ann").Reply("331 password").Expect("PASS secret")
      .Reply("230 in");
  d.Expect("PWD").Reply("257 \"/u/ann\"").Expect("HELP").ReplyLines({"214-Commands", " MKD DELE", "214 end"});
  PlayListing(d, "LIST", "-rw-r--r-- 1 a b 5 Jan 15 10:30 a.txt\r\n");
  server.AddSession(d);
  server.Start();
  started = true;
  session_profile.FtpPort = server.port();
  // The login is done by DoLogin itself, with the server started by hand above, because the
  // greeting has to pass through it for EXOS to be recognised.
  ctrl_skt = DoLogin(text::Widen(server.address()));
  ASSERT_NE(ctrl_skt, -1);
  EXPECT_EQ(session_profile.Type, TYPE_EXOS);
  // Knowing the type is not the same as having run detection; the flag must stay false here or the
  // first listing would skip HELP.
  EXPECT_FALSE(host_type_detected);
  current_type = L'A';
  DoDirList();
  EXPECT_EQ(session_profile.Type, TYPE_EXOS);
  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), std::vector<std::wstring>{L"a.txt"});
  // HELP named MKD and DELE but not RMD, so only the buttons for the commands it named are
  // enabled.
  EXPECT_TRUE(Enabled(IDC_REMOTE_MKDIR));
  EXPECT_FALSE(Enabled(IDC_REMOTE_RMDIR));
  EXPECT_EQ(Finish(), (std::vector<std::string>{"USER ann", "PASS secret", "PWD", "HELP", "PASV", "LIST"}));
}

TEST_F(DoDirListTest, PatternGoesWithListAndPwdWithoutQuotesIsUndecipherable) {
  // With detection marked as done, the script can go straight from PWD to the listing.
  host_type_detected = true;
  ui::SetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATTERN, L"*.txt");
  // Set to modified so that the check after the listing can see the mark being cleared.
  ui::EditSetModified(dlg.hwnd(), IDC_REMOTE_PATTERN, true);
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("257 current directory is /x");
  PlayListing(d, "LIST *.txt", "-rw-r--r-- 1 a b 5 Jan 15 10:30 a.txt\r\n");
  Connect(d);
  DoDirList();
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), L"undecipherable");
  // The unreadable path is stored as the word itself, and the listing goes on all the same.
  EXPECT_EQ(remote_cwd, L"undecipherable");
  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), std::vector<std::wstring>{L"a.txt"});
  EXPECT_FALSE(ui::EditGetModified(dlg.hwnd(), IDC_REMOTE_PATTERN));
  EXPECT_EQ(Finish(), (std::vector<std::string>{"PWD", "PASV", "LIST *.txt"}));
}

TEST_F(DoDirListTest, FailedListingLeavesDotDotAndLogsTheResult) {
  host_type_detected = true;
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("550 no");
  // The data connection is accepted and then closed without a byte, as when a server finds no
  // files.
  d.Expect("PASV").Pasv().AcceptData().Expect("LIST").Reply("450 No files found").DataClose();
  Connect(d);
  // This row has to disappear although the failed listing brings nothing to put in its place.
  AddFileRow(dlg.hwnd(), IDC_REMOTE_FILES, L"stale", L"", L"");
  DoDirList();
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), L"undecipherable");
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), std::vector<std::wstring>{L".."});
  EXPECT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 0);
  EXPECT_TRUE(Logged(L"DoDirList returned 4"));
  Finish();
}

// The UNIX-style lines make the type change from NT to UNIX. Several such lines follow the first,
// but the note may be logged only once.
TEST_F(DoDirListTest, LongLinesSplitAt500AndNtSwitchesOnce) {
  host_type_detected = true;
  session_profile.Type = TYPE_WINDOWS_NT;
  std::string long_name(520, 'n');
  std::string listing = "-rw-r--r--   1 ann  staff  1234 Jan 15 10:30 notes.txt\r\n"
                        "drwxr-xr-x   2 ann  staff   512 Jan 15 10:30 docs\r\n"
                        "-rw-r--r--   1 a b 7 Jan 15 10:30 " + long_name + "\n";
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("257 \"C:/\"");
  PlayListing(d, "LIST", listing);
  Connect(d);
  DoDirList();
  EXPECT_EQ(session_profile.Type, TYPE_UNIX);
  int notes = 0;
  for (const std::wstring& l : LoggedLines()) notes += l == L"NOTE: NT Server is in Unix Mode ... Resetting host type.";
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), (std::vector<std::wstring>{L"..", L"docs"}));
  // The long line: its first 500 bytes are a file line; the rest, 'n's alone,
  // is no UNIX line at all.
  std::vector<std::wstring> names = dlg.Names(IDC_REMOTE_FILES);
  ASSERT_EQ(names.size(), 2u);
  // The text before the name is 34 bytes, which leaves 466 of the 500 for the name. The remaining
  // 54 bytes make a second piece, which must add no row.
  std::size_t head = 500 - std::string("-rw-r--r--   1 a b 7 Jan 15 10:30 ").size();
  EXPECT_EQ(names[0], std::wstring(head, L'n'));
  EXPECT_EQ(names[1], L"notes.txt");
  Finish();
}

// As in the program: the listing runs on the worker thread while the
// user-interface thread keeps serving the view's display requests.
TEST_F(DoDirListTest, WorkerListsWhileTheUserInterfaceDrawsRows) {
  host_type_detected = true;
  std::string listing;
  for (int i = 0; i < 2500; ++i) {
    // Starting at 10000 keeps every name at five digits, so sorting by name leaves the rows in the
    // order sent. The size equals the row number, which lets a row be checked by its index.
    listing += "-rw-r--r--   1 ann  staff  " + std::to_string(i) + " Jan 15 10:30 f" + std::to_string(10000 + i) + "\r\n";
  }
  ftptest::Dialogue d;
  d.Reply("220 ready").Expect("PWD").Reply("257 \"/big\"");
  PlayListing(d, "LIST", listing);
  Connect(d);

  // Written by the worker and read by the loop on this thread, hence atomic.
  std::atomic<bool> done{false};
  ASSERT_TRUE(threads::StartWorker([&] {
    DoDirList();
    done = true;
  }));
  int reads = 0;
  while (!done) {
    int rows = ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES);
    if (rows > 0) {
      // Reads the newest row while the worker is still adding: a row that can be counted must
      // already have its size filled in.
      std::wstring size = ui::ListViewItemText(dlg.hwnd(), IDC_REMOTE_FILES, rows - 1, COLUMN_SIZE);
      EXPECT_FALSE(size.empty());
      ++reads;
    }
    // The worker's display requests are carried out on this thread, so the loop has to keep
    // serving them for the listing to move on.
    dlg.Drain();
  }
  threads::StopWorker();
  // Requests left over from after the loop's last pass are served before the pane is checked.
  dlg.Drain();
  // Of the 2500 lines sent, the pane keeps the first 2000: f10000 to f11999.
  EXPECT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 2000);
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), L"/big");
  EXPECT_EQ(ui::ListViewItemText(dlg.hwnd(), IDC_REMOTE_FILES, 0, COLUMN_NAME), L"f10000");
  EXPECT_EQ(ui::ListViewItemText(dlg.hwnd(), IDC_REMOTE_FILES, 1999, COLUMN_SIZE), L"1999");
  Finish();
  // Recorded, not checked, because the number depends on how the two threads happen to run and may
  // be zero.
  RecordProperty("display_reads_during_listing", reads);
}

}  // namespace
