// Received data is whole or the receive failed: an existing file survives a
// failed replacement, only whole files count, and a full device stops a tree.
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "listing/host_types.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/files/device_fs.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/program_options.h"
#include "state/session_profile.h"

namespace opstest {
namespace {

using ftptest::AddListing;
using ftptest::AddRetr;
using ftptest::Dialogue;
using ftptest::ScriptedFtpServer;
using ftptest::UnixDir;
using ftptest::UnixFile;

class WholeFilesTest : public OperationsTest {
 protected:
  // Receives the selected remote file "a.txt" over the given RETR steps.
  void ReceiveA(const std::function<void(Dialogue&)>& retr) {
    Dialogue d = LoginDialogue();
    AddListing(d, "/srv", {UnixFile("a.txt", 3)}, false);
    d.Expect("TYPE I").Reply("200 Binary");
    retr(d);
    d.AwaitClose();
    ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
    server.AddSession(d);
    server.Start();
    Login(server);
    DoDirList();
    SelectFileRows(IDC_REMOTE_FILES, {L"a.txt"});
    ResetTreeCounts();
    ReceiveSelectedFiles();
    ctrl_skt = CloseSocket(ctrl_skt);
    connected = false;
    server.WaitDone();
    EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  }
  // Names under the root other than Temp that are not a.txt: left-over
  // temporary files.
  std::vector<std::string> Others() {
    std::vector<std::string> others;
    for (const std::string& p : DeviceTree()) {
      if (p != "a.txt") others.push_back(p);
    }
    return others;
  }
};

TEST_F(WholeFilesTest, AnExistingFileIsReplacedOnlyByAWholeCopy) {
  struct Case {
    const char* what;
    std::function<void(Dialogue&)> retr;
    bool replaced;
  };
  const Case cases[] = {
      {"whole", [](Dialogue& d) { AddRetr(d, "a.txt", "NEW"); }, true},
      {"refused", [](Dialogue& d) { d.Expect("PASV").Pasv().Expect("RETR a.txt").Reply("550 No such file."); },
       false},
      {"cut off",
       [](Dialogue& d) {
         d.Expect("PASV").Pasv().Expect("RETR a.txt").Reply("150 Here it comes.");
         d.AcceptData().DataSend("NE").DataClose().Reply("426 Connection closed; transfer aborted.");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("a.txt", "OLD old old");
    ReceiveA(c.retr);
    EXPECT_EQ(ReadFile("a.txt"), c.replaced ? "NEW" : "OLD old old");
    EXPECT_EQ(Others(), std::vector<std::string>{});
    EXPECT_EQ(transfer_totals.files, c.replaced ? 1 : 0);
    EXPECT_EQ(transfer_totals.bytes, c.replaced ? 3 : 0);
    EXPECT_EQ(HasLogLine(L"Kept the existing file a.txt; the incomplete copy was removed"), !c.replaced);
    EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), c.replaced ? L"" : L"Error receiving");
    // The re-listed local side shows the one file.
    EXPECT_EQ(ui::ListViewCount(main_dialog, IDC_LOCAL_FILES), 1);
  }
}

// Ask When a File Exists with nobody to answer (no display, no automation
// channel): the file is replaced as with the option off, and no question or
// extra command comes first.
TEST_F(WholeFilesTest, WithNobodyToAskAnExistingFileIsStillReplaced) {
  program_options.ask_when_exists = 1;
  WriteFile("a.txt", "OLD old old");
  ReceiveA([](Dialogue& d) { AddRetr(d, "a.txt", "NEW"); });
  EXPECT_EQ(ReadFile("a.txt"), "NEW");
  EXPECT_EQ(transfer_totals.files, 1);
}

// A file that cannot be written (read-only) keeps its contents and is not
// counted as received, also when the server sends nothing.
TEST_F(WholeFilesTest, AReadOnlyTargetIsNotCounted) {
  for (const std::string bytes : {"data", ""}) {
    SCOPED_TRACE(bytes.size());
    WriteFile("a.txt", "mine");
    std::filesystem::permissions(root_ / "a.txt", std::filesystem::perms::owner_read);
    ReceiveA([&](Dialogue& d) { AddRetr(d, "a.txt", bytes); });
    EXPECT_EQ(ReadFile("a.txt"), "mine");
    EXPECT_EQ(transfer_totals.files, 0);
    EXPECT_EQ(transfer_totals.bytes, 0);
    EXPECT_TRUE(HasLogLine(L"a.txt was not received: no local file could be created"));
    EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), L"Error receiving");
    std::filesystem::permissions(root_ / "a.txt", std::filesystem::perms::owner_all);
  }
}

// A device root on a tmpfs of 1 MiB, so that writes meet a real full disk.
class FullDeviceTest : public OperationsTest {
 protected:
  void SetUp() override {
    OperationsTest::SetUp();
    if (mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (needs root): " << std::strerror(errno);
    }
    mounted_ = true;
    std::filesystem::create_directories(root_ / "Temp");
    ListLocalDirectory(local_cwd);
  }
  void TearDown() override {
    if (mounted_) umount2(root_.c_str(), MNT_DETACH);
    OperationsTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(FullDeviceTest, ASingleFileThatDoesNotFitFails) {
  const std::string big(1500 * 1024, 'b');
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixFile("big", big.size()), UnixFile("small", 5)}, false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "big", big);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectFileRows(IDC_REMOTE_FILES, {L"big", L"small"});
  ResetTreeCounts();

  ReceiveSelectedFiles();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(ui::GetDlgItemText(main_dialog, IDC_STATUS_OPERATION), L"Error receiving");
  EXPECT_TRUE(HasLogLine(L"Failed to write file big (112)"));
  EXPECT_TRUE(HasLogLine(L"The local device is full: receiving stops"));
  EXPECT_EQ(transfer_totals.files, 0);
  EXPECT_EQ(transfer_totals.bytes, 0);
  // The partial new file stays under its name, as after an Abort.
  EXPECT_TRUE(Exists("big"));
  EXPECT_FALSE(Exists("small"));
}

// The walk stops at the full device: no more files, no 0-byte files, no
// further directories; the summary counts what arrived whole.
TEST_F(FullDeviceTest, ATreeReceiveStopsWithTheRightSummary) {
  const std::string first(300 * 1024, '1');
  const std::string second(900 * 1024, '2');
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixDir("t")}, false);
  d.Expect("CWD t").Reply("250 ok");
  AddListing(d, "/srv/t", {UnixFile("a", first.size()), UnixFile("b", second.size()), UnixFile("c", 1),
                           UnixDir("sub")},
             false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "a", first);
  AddRetr(d, "b", second);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  Login(server);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"t"});
  ResetTreeCounts();

  ReceiveTree();

  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  EXPECT_EQ(server.Failures(), std::vector<std::string>{});
  EXPECT_EQ(ReadFile("t/a"), first);
  EXPECT_EQ(DeviceTree(), (std::vector<std::string>{"t", "t/a", "t/b"}));
  EXPECT_TRUE(HasLogLine(L"The local device is full: receiving stops"));
  EXPECT_TRUE(HasLogLine(L"1 file received, 1 directory created."));
  // The listings fetched on the way stay in the byte total; b does not.
  EXPECT_GE(transfer_totals.bytes, static_cast<std::int64_t>(first.size()));
  EXPECT_LT(transfer_totals.bytes, static_cast<std::int64_t>(first.size() + 64 * 1024));
}

// Run in a child process under a 1 MiB file size limit (SIGXFSZ ignored): the
// same tree as above, whose second file outgrows the limit. 0 when the walk
// stopped there with the right summary.
int ReceiveTreeUnderSizeLimit(const std::filesystem::path& root) {
  signal(SIGXFSZ, SIG_IGN);
  constexpr rlim_t kLimit = 1024 * 1024;
  const rlimit limit{kLimit, kLimit};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
  const std::string first(300 * 1024, '1');
  const std::string second(1500 * 1024, '2');
  Dialogue d = LoginDialogue();
  AddListing(d, "/srv", {UnixDir("t")}, false);
  d.Expect("CWD t").Reply("250 ok");
  AddListing(d, "/srv/t", {UnixFile("a", first.size()), UnixFile("b", second.size()), UnixFile("c", 1),
                           UnixDir("sub")},
             false);
  d.Expect("TYPE I").Reply("200 Binary");
  AddRetr(d, "a", first);
  AddRetr(d, "b", second);
  d.AwaitClose();
  ScriptedFtpServer server(ftptest::OwnLoopbackAddress());
  server.AddSession(d);
  server.Start();
  session_profile.Host = text::Widen(server.address());
  session_profile.FtpPort = server.port();
  session_profile.Uid = L"u";
  session_profile.Pwd = L"p";
  ctrl_skt = DoConnect(session_profile.Host);
  if (ctrl_skt == -1) return 11;
  session_profile.Type = TYPE_UNIX;
  host_type_detected = true;
  DoDirList();
  ui::ListBoxSetSelected(main_dialog, IDC_REMOTE_DIRS, 1, true);
  ClearRecords();
  transfer_totals = TransferTotals{};
  dirs_created = 0;
  ReceiveTree();
  ctrl_skt = CloseSocket(ctrl_skt);
  server.WaitDone();
  if (!server.Failures().empty()) return 12;
  if (!HasLogLine(L"The local device is full: receiving stops")) return 13;
  if (!HasLogLine(L"1 file received, 1 directory created.")) return 14;
  if (std::filesystem::exists(root / "t" / "c") || std::filesystem::exists(root / "t" / "sub")) return 15;
  if (std::filesystem::file_size(root / "t" / "a") != first.size()) return 16;
  return 0;
}

// Where no tmpfs can be mounted, a file size limit stands in for the full disk.
TEST_F(WholeFilesTest, AFileSizeLimitStopsATreeReceive) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ReceiveTreeUnderSizeLimit(root_)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace opstest
