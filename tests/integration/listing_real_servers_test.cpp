// The remote pane against real servers on loopback: after login it shows the
// server's directories with ".." and its files with dates and sizes; 2500 files
// show as 2000 rows; the remote pattern box narrows the LIST.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "listing/dir_list.h"
#include "listing/host_types.h"
#include "local/device_root.h"
#include "local/test_dialog.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/engine_session.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;

// One server and data connection mode. SetUp compares the server text with "vsftpd" alone, so
// another value starts pyftpdlib. The text also becomes part of the test name, where gtest accepts
// only letters, digits and underscores.
struct Case {
  std::string server;
  bool passive;
};

class ListingRealServer : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    static bool started = false;
    if (!started) {
      started = true;
      net::Startup(1, 1);
    }
    ASSERT_NE(dlg.hwnd(), ui::kNoWindow);
    std::string why;
    server_ = GetParam().server == "vsftpd" ? ftptest::StartVsftpd(&why) : ftptest::StartPyftpdlib(&why);
    if (!server_) GTEST_SKIP() << why;
    root.MakeDir("Temp");

    ftptest::ResetEngineFor(*server_);
    session_profile.Host = L"127.0.0.1";
    program_options.passive_mode = GetParam().passive ? 1 : 0;
    host_type_detected = false;
    ResetStatusHistory();
  }

  void TearDown() override {
    ftptest::EndEngineSession();
    host_type_detected = false;
    server_.reset();
  }

  // Files made on the server's side, readable by the server's user.
  void MakeRemoteFile(const fs::path& relative, std::size_t size) {
    fs::path p = server_->upload_host_dir / relative;
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the full size is on disk
    // before a LIST can read it. Size 0 leaves an empty file.
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    // Sets mode 0644 exactly, whatever umask the test runs under.
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  void MakeRemoteDir(const fs::path& relative) {
    fs::create_directories(server_->upload_host_dir / relative);
    // Mode 0755: the execute bits let a server running as another user enter the directory.
    fs::permissions(server_->upload_host_dir / relative, fs::perms::owner_all | fs::perms::group_read |
                                                              fs::perms::group_exec | fs::perms::others_read |
                                                              fs::perms::others_exec);
  }

  // Logs in and changes to the directory that the test filled.
  void Login() {
    ctrl_skt = DoConnect(L"127.0.0.1");
    ASSERT_NE(ctrl_skt, -1) << Log();
    ASSERT_TRUE(connected);
    // With "/" as the upload directory the session needs no change of directory after login.
    if (server_->upload_dir != "/") {
      ASSERT_EQ(DoCwd(ctrl_skt, text::Widen(server_->upload_dir)), 2) << Log();
    }
  }

  // Streamed into the assertions as context; gtest evaluates that text only when the assertion
  // fails.
  static std::string Log() {
    std::string out;
    for (const std::wstring& l : LoggedLines()) out += "  " + text::ToUtf8(l) + "\n";
    return out;
  }

  TempDeviceRoot root;
  TestDialog dlg;
  std::unique_ptr<ftptest::RealServer> server_;
};

TEST_P(ListingRealServer, RemotePaneShowsDirectoriesAndFilesWithDatesAndSizes) {
  MakeRemoteDir("docs");
  MakeRemoteDir("My Music");
  MakeRemoteFile("notes.txt", 5);
  MakeRemoteFile("big.bin", 123456);
  MakeRemoteFile("with space.txt", 0);
  Login();
  DoDirList();

  EXPECT_EQ(remote_cwd, text::Widen(server_->upload_dir)) << Log();
  EXPECT_EQ(ui::GetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATH), remote_cwd);
  EXPECT_EQ(session_profile.Type, TYPE_UNIX) << Log();
  std::vector<std::wstring> dirs = dlg.Items(IDC_REMOTE_DIRS);
  // Makes the check independent of the order in the box. By character code "." comes before "M"
  // and "M" before "d", which gives the expected order.
  std::sort(dirs.begin(), dirs.end());
  EXPECT_EQ(dirs, (std::vector<std::wstring>{L"..", L"My Music", L"docs"})) << Log();

  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), (std::vector<std::wstring>{L"big.bin", L"notes.txt", L"with space.txt"}))
      << Log();
  // The sizes stand in the row order of the names above: big.bin 123456, notes.txt 5, and the
  // empty file as "0", not as a blank.
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE), (std::vector<std::wstring>{L"123456", L"5", L"0"}));
  // Files of today carry a time: "Mon dd hh:mm".
  const std::wregex date(L"[A-Z][a-z][a-z] [ 0-9][0-9] [0-9][0-9]:[0-9][0-9]");
  for (const std::wstring& d : dlg.Column(IDC_REMOTE_FILES, COLUMN_DATE)) {
    EXPECT_TRUE(std::regex_match(d, date)) << text::ToUtf8(d);
  }
}

TEST_P(ListingRealServer, A2500FileDirectoryShows2000Rows) {
  MakeRemoteDir("many");
  // Names run from f0.dat to f2499.dat, so 500 files lie beyond the 2000 rows expected below.
  for (int i = 0; i < 2500; ++i) MakeRemoteFile(fs::path("many") / ("f" + std::to_string(i) + ".dat"), 1);
  Login();
  // A relative name works here because Login has already moved to the upload directory.
  ASSERT_EQ(DoCwd(ctrl_skt, L"many"), 2) << Log();
  DoDirList();
  EXPECT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 2000) << Log();
  EXPECT_EQ(FileRowCount(IDC_REMOTE_FILES), 2000);
  EXPECT_EQ(dlg.Items(IDC_REMOTE_DIRS), std::vector<std::wstring>{L".."});
}

TEST_P(ListingRealServer, PatternBoxNarrowsTheList) {
  MakeRemoteFile("notes.txt", 5);
  MakeRemoteFile("other.bin", 7);
  Login();
  DoDirList();
  // Both files must show without a pattern first; only then does a single row later prove that the
  // pattern did the narrowing.
  ASSERT_EQ(ui::ListViewCount(dlg.hwnd(), IDC_REMOTE_FILES), 2) << Log();

  ui::SetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATTERN, L"notes.txt");
  DoDirList();
  EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), std::vector<std::wstring>{L"notes.txt"}) << Log();
  EXPECT_EQ(dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE), std::vector<std::wstring>{L"5"});

  // vsftpd also matches wildcards; pyftpdlib takes the argument as a path only.
  if (server_->name == "vsftpd") {
    ui::SetDlgItemText(dlg.hwnd(), IDC_REMOTE_PATTERN, L"*.bin");
    DoDirList();
    // other.bin was absent from the previous listing, so its row shows that the pane was filled
    // anew.
    EXPECT_EQ(dlg.Names(IDC_REMOTE_FILES), std::vector<std::wstring>{L"other.bin"}) << Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, ListingRealServer,
                         ::testing::Values(Case{"pyftpdlib", true}, Case{"pyftpdlib", false}, Case{"vsftpd", false},
                                           Case{"vsftpd", true}),
                         [](const auto& info) {
                           // Gives suffixes such as "vsftpdPassive"; they must differ between the
                           // four cases.
                           return info.param.server + (info.param.passive ? "Passive" : "Active");
                         });

}  // namespace
