// Names and facts against real servers on loopback: UTF-8 names (and one that
// is not UTF-8) listed, received and sent back with the same bytes; MLSD and
// LIST of one directory giving the same names and sizes; a received file
// taking the server's time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/features.h"
#include "ftp/login.h"
#include "ftp/wire_text.h"
#include "listing/dir_list.h"
#include "listing/host_types.h"
#include "local/device_root.h"
#include "local/local_dir.h"
#include "local/test_dialog.h"
#include "operations/transfer_steps.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/engine_session.h"
#include "support/loopback_address.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t k20200102030405 = 1577934245;

class NamesRealServer : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    static bool started = false;
    if (!started) {
      started = true;
      net::Startup(1, 1);
    }
    ASSERT_NE(dlg.hwnd(), ui::kNoWindow);
    std::string why;
    // A loopback address of its own: no other test's late data connection.
    address_ = text::Widen(ftptest::OwnLoopbackAddress());
    const std::string address = text::ToUtf8(address_);
    server_ = GetParam() == "vsftpd" ? ftptest::StartVsftpd(&why, nullptr, address)
                                     : ftptest::StartPyftpdlib(&why, nullptr, address);
    if (!server_) GTEST_SKIP() << why;
    root.MakeDir("Temp");
    ftptest::ResetEngineFor(*server_);
    session_profile.Host = address_;
    program_options.passive_mode = 1;
    host_type_detected = false;
    local_cwd = L"\\";
    ResetStatusHistory();
  }

  void TearDown() override {
    ftptest::EndEngineSession();
    host_type_detected = false;
    server_.reset();
  }

  // A file on the server's side (host bytes as the name), readable by its user,
  // dated 2020-01-02 03:04:05 UTC.
  void MakeRemoteFile(const std::string& name, const std::string& bytes) {
    const fs::path p = server_->upload_host_dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read);
    const utimbuf times{k20200102030405, k20200102030405};
    utime(p.c_str(), &times);
  }

  void Login() {
    ctrl_skt = DoConnect(address_);
    ASSERT_NE(ctrl_skt, -1) << Log();
    ASSERT_TRUE(connected);
    if (server_->upload_dir != "/") ASSERT_EQ(DoCwd(ctrl_skt, text::Widen(server_->upload_dir)), 2) << Log();
  }

  // The remote pane's file rows: name and size text.
  std::map<std::wstring, std::wstring> RemoteRows() const {
    std::map<std::wstring, std::wstring> rows;
    const std::vector<std::wstring> names = dlg.Names(IDC_REMOTE_FILES);
    const std::vector<std::wstring> sizes = dlg.Column(IDC_REMOTE_FILES, COLUMN_SIZE);
    for (std::size_t i = 0; i < names.size(); ++i) rows[names[i]] = sizes[i];
    return rows;
  }

  static std::string Log() {
    std::string out;
    for (const std::wstring& l : LoggedLines()) out += "  " + text::ToUtf8(l) + "\n";
    return out;
  }

  static std::int64_t ModifiedAt(const fs::path& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_mtime);
  }

  std::wstring address_;
  TempDeviceRoot root;
  TestDialog dlg;
  std::unique_ptr<ftptest::RealServer> server_;
};

using Utf8RealServer = NamesRealServer;

TEST_P(Utf8RealServer, Utf8NamesAreListedReceivedAndSentBackWithTheirBytes) {
  // Greek, Cyrillic, Chinese, an emoji, and a name that is not UTF-8 (a stray
  // 0xFF and a sequence cut short).
  const std::vector<std::string> names = {"\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac.txt",
                                          "\xd0\x9a\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0.txt",
                                          "\xe4\xb8\xad\xe6\x96\x87.txt", "\xf0\x9f\x98\x80 smile.txt",
                                          "bad\xff-\xce.bin"};
  const std::vector<std::wstring> shown = {L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac.txt",
                                           L"\u041a\u0438\u0440\u0438\u043b\u043b\u0438\u0446\u0430.txt",
                                           L"\u4e2d\u6587.txt", L"\U0001F600 smile.txt", L"bad\xdcff-\xdcce.bin"};
  for (std::size_t i = 0; i < names.size(); ++i) MakeRemoteFile(names[i], "content " + std::to_string(i));
  fs::create_directories(server_->upload_host_dir / "back");
  Login();
  EXPECT_TRUE(WireIsUtf8());
  DoDirList();
  std::vector<std::wstring> listed = dlg.Names(IDC_REMOTE_FILES);
  std::sort(listed.begin(), listed.end());
  std::vector<std::wstring> expected = shown;
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(listed, expected) << Log();

  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_EQ(ReceiveOneFile(L"\\", shown[i], static_cast<unsigned>(i + 1), 5), FileStep::Sent) << Log();
    // On the device: the same bytes as the name, the same contents, the server's time.
    std::ifstream in(root.path() / names[i], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "content " + std::to_string(i)) << Log();
    EXPECT_EQ(ModifiedAt(root.path() / names[i]), k20200102030405);
  }

  ASSERT_EQ(DoCwd(ctrl_skt, L"back"), 2) << Log();
  for (std::size_t i = 0; i < shown.size(); ++i)
    ASSERT_EQ(SendOneFile(L"\\", shown[i], static_cast<unsigned>(i + 1), 5), FileStep::Sent) << Log();
  std::vector<std::string> back;
  for (const auto& e : fs::directory_iterator(server_->upload_host_dir / "back"))
    back.push_back(e.path().filename().string());
  std::sort(back.begin(), back.end());
  std::vector<std::string> sent = names;
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(back, sent) << Log();
}

INSTANTIATE_TEST_SUITE_P(Servers, Utf8RealServer, ::testing::Values("pyftpdlib"),
                         [](const auto& info) { return info.param; });

using ListingFactsRealServer = NamesRealServer;

TEST_P(ListingFactsRealServer, MlsdAndListGiveTheSameNamesAndExactSizes) {
  MakeRemoteFile("empty.txt", "");
  MakeRemoteFile("five.txt", "12345");
  MakeRemoteFile(" one leading space.txt", "x");
  MakeRemoteFile("  two leading spaces.txt", "xy");
  MakeRemoteFile("inner  spaces.txt", "xyz");
  // 5 GB and 7 bytes, sparse: beyond 32 bits.
  {
    const fs::path big = server_->upload_host_dir / "big.bin";
    std::ofstream(big, std::ios::binary).put('x');
    fs::resize_file(big, 5000000007ull);
    fs::permissions(big, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  }
  Login();
  const bool offers_mlst = server_features.mlst;
  // vsftpd offers no MLST: its listings stay LIST.
  EXPECT_EQ(offers_mlst, GetParam() == "pyftpdlib") << Log();

  DoDirList();
  const auto first = RemoteRows();
  ResetStatusHistory();
  server_features.mlst = false;
  DoDirList();
  const auto by_list = RemoteRows();
  const auto lines = LoggedLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"LIST"), lines.end()) << Log();

  const std::map<std::wstring, std::wstring> exact = {
      {L"empty.txt", L"0"},
      {L"five.txt", L"5"},
      {L" one leading space.txt", L"1"},
      {L"  two leading spaces.txt", L"2"},
      {L"inner  spaces.txt", L"3"},
      {L"big.bin", L"5000000007"},
  };
  if (offers_mlst) EXPECT_EQ(first, exact) << "MLSD\n" << Log();
  // The Parts' LIST parser takes the name from the first non-blank after the
  // time, so leading spaces are LIST's loss; every size is exact.
  std::map<std::wstring, std::wstring> list_expected;
  for (const auto& [name, size] : exact) list_expected[name.substr(name.find_first_not_of(L' '))] = size;
  EXPECT_EQ(by_list, list_expected) << "LIST\n" << Log();
}

TEST_P(ListingFactsRealServer, AReceivedFileTakesTheServersTime) {
  MakeRemoteFile("dated.txt", "dated");
  Login();
  DoDirList();
  ASSERT_EQ(ReceiveOneFile(L"\\", L"dated.txt", 1, 1), FileStep::Sent) << Log();
  EXPECT_EQ(ModifiedAt(root.path() / "dated.txt"), k20200102030405) << Log();
}

INSTANTIATE_TEST_SUITE_P(Servers, ListingFactsRealServer, ::testing::Values("pyftpdlib", "vsftpd"),
                         [](const auto& info) { return info.param; });

}  // namespace
