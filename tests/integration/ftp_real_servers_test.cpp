// The engine against real servers started on loopback: login, then STOR and
// RETR in both data connection modes and every transfer type, each copy
// compared with its source by SHA-256; and the same servers on ::1 and
// 127.0.0.1 reached by address and by name, with EPSV and EPRT on IPv6 only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "platform/files/device_fs.h"
#include "platform/net/sockets.h"
#include "platform/text/encoding.h"
#include "state/program_options.h"
#include "state/session_profile.h"
#include "support/engine_session.h"
#include "support/kept_log.h"
#include "support/loopback_address.h"
#include "support/real_servers.h"

namespace {

namespace fs = std::filesystem;

// Keeps the engine's log lines so that a failing case can show them.
class LogKeeper : public ftptest::KeptLog {
 public:
  LogKeeper() : KeptLog("ftp-integration", 200) {}
};

// The log keeper and the sockets, once for every fixture of this file.
void InstallLogKeeperOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ui::InstallDriver(std::make_unique<LogKeeper>());
  net::Startup(1, 1);
}

// A fresh session for the server's user and fresh options (4096 bytes a send),
// with no connection.
// The shared set-up, with the piece size these transfers are measured at.
void ResetEngineForTransfers(const ftptest::RealServer& server) {
  ftptest::ResetEngineFor(server);
  program_options.TransSize = 4096;
  in_command = 0;
}

// The path goes to the shell in single quotes, so it may hold spaces but no single quote. A failed
// read returns a text naming the file, which can match neither a digest nor the failure of another
// path.
std::string Sha256(const fs::path& file) {
  std::string command = "sha256sum '" + file.string() + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // Room for 64 hex digits and the terminating zero; the scan stops before the file name that
  // sha256sum prints after the digest.
  char digest[65] = {};
  if (!pipe || std::fscanf(pipe.get(), "%64s", digest) != 1) return "unreadable " + file.string();
  return digest;
}

// The same seed and size give the same bytes. Size 0 skips the loop but still leaves an empty
// file, because opening the stream creates it.
void WriteRandomFile(const fs::path& file, std::size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::ofstream out(file, std::ios::binary);
  std::vector<std::uint64_t> block(8192);
  std::size_t left = size;
  while (left > 0) {
    for (auto& word : block) word = random();
    // A block is 8192 words of 8 bytes, 65536 in all. For 1025 bytes the single write is cut to
    // 1025; 64 MiB takes 1024 full blocks.
    std::size_t n = std::min(left, block.size() * sizeof(std::uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    left -= n;
  }
}

struct Case {
  std::string server;  // "pyftpdlib" or "vsftpd"
  bool passive;
};

class FtpRealServerTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    InstallLogKeeperOnce();
    std::string why;
    // An address of its own: a late data connection of another test's server
    // is turned away.
    const std::string address = ftptest::OwnLoopbackAddress();
    server_ = GetParam().server == "vsftpd" ? ftptest::StartVsftpd(&why, nullptr, address)
                                            : ftptest::StartPyftpdlib(&why, nullptr, address);
    if (!server_) GTEST_SKIP() << why;

    root_ = fs::temp_directory_path() / ("corvane-ftpint-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "src");
    fs::create_directories(root_ / "got");
    files::SetRoot(root_);

    ResetEngineForTransfers(*server_);
    session_profile.Host = text::Widen(server_->address);
    program_options.passive_mode = GetParam().passive ? 1 : 0;
    LogKeeper::Clear();
  }

  void TearDown() override {
    ftptest::EndEngineSession();
    server_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::unique_ptr<ftptest::RealServer> server_;
  fs::path root_;
};

TEST_P(FtpRealServerTest, StorAndRetrAreByteIdenticalInEveryType) {
  ctrl_skt = DoConnect(text::Widen(server_->address));
  ASSERT_NE(ctrl_skt, -1) << LogKeeper::Tail();
  ASSERT_TRUE(connected);
  if (server_->upload_dir != "/") {
    ASSERT_EQ(DoCwd(ctrl_skt, text::Widen(server_->upload_dir)), 2) << LogKeeper::Tail();
  }

  const std::size_t sizes[] = {0, 1025, 64u << 20};
  unsigned seed = 1;
  for (std::size_t size : sizes) {
    const std::string source = "f" + std::to_string(size) + ".bin";
    WriteRandomFile(root_ / "src" / source, size, seed++);
    const std::string want = Sha256(root_ / "src" / source);
    for (wchar_t type : {L'I', L'A', L'L'}) {
      SCOPED_TRACE(std::string("size ") + std::to_string(size) + " type " + char(type));
      const std::string remote = std::string(1, char(type)) + source;
      const std::wstring wremote = text::Widen(remote);
      LogKeeper::Clear();
      // The local name differs from the remote one: rename the source first.
      fs::copy_file(root_ / "src" / source, root_ / "src" / remote, fs::copy_options::overwrite_existing);
      ASSERT_EQ(DoPut(ctrl_skt, L"\\src\\", L"STOR " + wremote, wremote, type), 2) << LogKeeper::Tail();
      EXPECT_EQ(Sha256(server_->upload_host_dir / remote), want) << LogKeeper::Tail();
      ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"RETR " + wremote, wremote, wremote, type), 2)
          << LogKeeper::Tail();
      EXPECT_EQ(Sha256(root_ / "got" / remote), want) << LogKeeper::Tail();
      EXPECT_EQ(data_skt, -1);
      EXPECT_EQ(listen_skt, -1);
      EXPECT_EQ(in_command, 0);
      fs::remove(root_ / "src" / remote);
      fs::remove(root_ / "got" / remote);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpRealServerTest,
                         ::testing::Values(Case{"pyftpdlib", false}, Case{"pyftpdlib", true},
                                           Case{"vsftpd", false}, Case{"vsftpd", true}),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must differ: "vsftpdPassive", "vsftpdActive".
                           return info.param.server + (info.param.passive ? "Passive" : "Active");
                         });

// Each server on one loopback address: logins by that address (bare, in
// brackets) and by "localhost" where the name has an address of the family,
// then a STOR and a RETR in each mode. IPv6 uses EPSV and EPRT; IPv4 sees
// only PASV and PORT.
struct FamilyCase {
  std::string server;
  std::string address;  // "::1" or "127.0.0.1"
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.server << " on " << c.address; }

class FtpRealServerFamilyTest : public ::testing::TestWithParam<FamilyCase> {
 protected:
  void SetUp() override {
    InstallLogKeeperOnce();
    const FamilyCase& c = GetParam();
    std::string why;
    if (c.address == "::1" && !ftptest::LoopbackV6Available(&why)) GTEST_SKIP() << why;
    server_ = c.server == "vsftpd" ? ftptest::StartVsftpd(&why, nullptr, c.address)
                                   : ftptest::StartPyftpdlib(&why, nullptr, c.address);
    if (!server_) GTEST_SKIP() << why;
    root_ = fs::temp_directory_path() / ("corvane-ftpfamily-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "got");
    files::SetRoot(root_);
    ResetEngineForTransfers(*server_);
  }

  void TearDown() override {
    Logout();
    server_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Logout() {
    ftptest::EndEngineSession();
  }

  // The log holds a line that starts with prefix.
  static bool Logged(const std::wstring& prefix) { return LogKeeper::Has(prefix); }

  std::unique_ptr<ftptest::RealServer> server_;
  fs::path root_;
};

TEST_P(FtpRealServerFamilyTest, LoginByAddressAndNameAndTransfersInBothModes) {
  const FamilyCase& c = GetParam();
  const bool v6 = c.address == "::1";
  std::vector<std::wstring> hosts = {text::Widen(c.address), L"[" + text::Widen(c.address) + L"]"};
  std::vector<net::Address> local;
  bool name_has_family = false;
  if (net::LookupHostAddresses("localhost", &local))
    for (const net::Address& a : local) name_has_family |= (a.family == net::Family::V6) == v6;
  if (name_has_family)
    hosts.push_back(L"localhost");
  else
    std::printf("localhost has no %s address here: its login is left out\n", v6 ? "IPv6" : "IPv4");
  for (const std::wstring& host : hosts) {
    SCOPED_TRACE(text::ToUtf8(host));
    LogKeeper::Clear();
    ctrl_skt = DoConnect(host);
    ASSERT_NE(ctrl_skt, -1) << LogKeeper::Tail();
    EXPECT_TRUE(Logged(L"Connected to " + text::Widen(c.address) + L" port ")) << LogKeeper::Tail();
    Logout();
  }

  ctrl_skt = DoConnect(hosts.front());
  ASSERT_NE(ctrl_skt, -1) << LogKeeper::Tail();
  if (server_->upload_dir != "/") {
    ASSERT_EQ(DoCwd(ctrl_skt, text::Widen(server_->upload_dir)), 2) << LogKeeper::Tail();
  }
  const std::string source = "family.bin";
  WriteRandomFile(root_ / source, (3u << 20) + 17, 7);
  const std::string want = Sha256(root_ / source);
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    program_options.passive_mode = passive ? 1 : 0;
    LogKeeper::Clear();
    const std::wstring remote = passive ? L"p.bin" : L"a.bin";
    fs::copy_file(root_ / source, root_ / text::ToUtf8(remote), fs::copy_options::overwrite_existing);
    ASSERT_EQ(DoPut(ctrl_skt, L"\\", L"STOR " + remote, remote, L'I'), 2) << LogKeeper::Tail();
    EXPECT_EQ(Sha256(server_->upload_host_dir / text::ToUtf8(remote)), want) << LogKeeper::Tail();
    ASSERT_EQ(DoGet(ctrl_skt, L"\\got\\", L"RETR " + remote, remote, remote, L'I'), 2) << LogKeeper::Tail();
    EXPECT_EQ(Sha256(root_ / "got" / text::ToUtf8(remote)), want) << LogKeeper::Tail();
    const wchar_t* used = passive ? (v6 ? L"EPSV" : L"PASV") : (v6 ? L"EPRT |2|::1|" : L"PORT 127,0,0,1,");
    const wchar_t* unused = passive ? (v6 ? L"PASV" : L"EPSV") : (v6 ? L"PORT" : L"EPRT");
    EXPECT_TRUE(Logged(used)) << LogKeeper::Tail();
    EXPECT_FALSE(Logged(unused)) << LogKeeper::Tail();
    EXPECT_EQ(data_skt, -1);
    EXPECT_EQ(listen_skt, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpRealServerFamilyTest,
                         ::testing::Values(FamilyCase{"pyftpdlib", "::1"}, FamilyCase{"pyftpdlib", "127.0.0.1"},
                                           FamilyCase{"vsftpd", "::1"}, FamilyCase{"vsftpd", "127.0.0.1"}),
                         [](const auto& info) {
                           return info.param.server + (info.param.address == "::1" ? "Ipv6" : "Ipv4");
                         });

}  // namespace
