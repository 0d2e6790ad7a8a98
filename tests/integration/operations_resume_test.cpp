// Resumed transfers against real servers. pyftpdlib: a 200 MiB receive and a
// 200 MiB send cut by the server at 40%, then resumed through the File Exists
// question; the files end byte-identical (SHA-256) and the second transfer
// moves only the missing bytes, as the server counts them. pyftpdlib and
// vsftpd: a 40% prefix on either side resumed the same way.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "operations_app.h"
#include "platform/ui/messages.h"
#include "resources/ids.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSize = 200ull << 20;
constexpr std::uint64_t kCut = kSize * 2 / 5;  // the server stops at 40%
constexpr std::uint64_t kSecondLimit = 130ull << 20;
constexpr int kTransferMs = 240000;

// size bytes (a multiple of 1 MiB) of pseudo-random bytes, written in pieces;
// the same seed gives the same bytes, so a shorter file is a prefix.
void WriteBigFile(const fs::path& p, std::uint64_t size = kSize) {
  std::ofstream out(p, std::ios::binary);
  std::mt19937_64 random(20270104);
  std::vector<std::uint64_t> piece(1 << 17);
  for (std::uint64_t done = 0; done < size; done += piece.size() * 8) {
    for (auto& word : piece) word = random();
    out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size() * 8));
  }
}

std::string Sha256(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr);
  std::vector<char> buffer(1 << 20);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest, &length);
  std::string hex;
  char two[3];
  for (unsigned i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    hex += two;
  }
  return hex;
}

// One line per file transfer of the server: command, bytes sent, bytes received.
struct Counted {
  std::string command;
  std::uint64_t sent = 0, received = 0;
};
std::vector<Counted> ReadStats(const fs::path& p) {
  std::vector<Counted> out;
  std::ifstream in(p);
  Counted c;
  while (in >> c.command >> c.sent >> c.received) out.push_back(c);
  return out;
}

class ResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stats_ = fs::temp_directory_path() / ("corvane-resume-stats-" + std::to_string(getpid()));
    fs::remove(stats_);
    // The server reads both when it starts (see pyftpd_server.py).
    setenv("CORVANE_PYFTPD_CUT", std::to_string(kCut).c_str(), 1);
    setenv("CORVANE_PYFTPD_STATS", stats_.c_str(), 1);
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why);
    unsetenv("CORVANE_PYFTPD_CUT");
    unsetenv("CORVANE_PYFTPD_STATS");
    if (!server_) GTEST_SKIP() << why;
  }
  void TearDown() override { fs::remove(stats_); }

  // Once the files are in place: both sides list them.
  void StartAndConnect() {
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.SetOptions({kPassiveMode, kAskWhenExists}));
    ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, "/")) << app_.LogTail();
  }

  // The transfer started by command ends cut short by the server.
  void RunCut(int list, const std::string& name, int command) {
    ASSERT_TRUE(app_.SelectNames(list, {name}));
    ASSERT_TRUE(app_.Command(command));
    bool modal = true;
    ASSERT_TRUE(app_.WaitIdle(kTransferMs, &modal));
    ASSERT_FALSE(modal) << app_.ActiveText();
  }
  // The same transfer again: the question offers Resume, which is taken.
  void RunResumed(int list, const std::string& name, int command, const std::string& question) {
    ASSERT_TRUE(app_.SelectNames(list, {name}));
    ASSERT_TRUE(app_.Command(command));
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal) << app_.LogTail();
    EXPECT_EQ(app_.ActiveText(), question);
    ASSERT_TRUE(app_.ActiveEnabled(IDC_EXISTS_RESUME));
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Command("active", IDC_EXISTS_RESUME)));
    ASSERT_TRUE(app_.WaitIdle(kTransferMs, &modal));
    ASSERT_FALSE(modal) << app_.ActiveText();
  }

  fs::path stats_;
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

TEST_F(ResumeTest, ReceiveCutAtFortyPercentThenResumed) {
  const fs::path source = server_->upload_host_dir / "big.bin";
  const fs::path local = app_.Device() / "big.bin";
  WriteBigFile(source);
  StartAndConnect();
  RunCut(IDC_REMOTE_FILES, "big.bin", IDC_RECEIVE);
  ASSERT_EQ(fs::file_size(local), kCut) << app_.LogTail();

  RunResumed(IDC_REMOTE_FILES, "big.bin", IDC_RECEIVE,
             "big.bin already exists on the device (" + std::to_string(kCut) +
                 " bytes; the server's file has " + std::to_string(kSize) + " bytes).");
  EXPECT_TRUE(app_.Logged("Resuming big.bin at byte " + std::to_string(kCut) + " of " + std::to_string(kSize)))
      << app_.LogTail();
  ASSERT_EQ(fs::file_size(local), kSize) << app_.LogTail();
  const std::string want = Sha256(source), got = Sha256(local);
  EXPECT_EQ(got, want);
  const auto stats = ReadStats(stats_);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[0].sent, kCut);
  EXPECT_LT(stats[1].sent, kSecondLimit);
  EXPECT_EQ(stats[0].sent + stats[1].sent, kSize);
  std::cout << "receive: first " << stats[0].sent << " bytes, resumed " << stats[1].sent << " bytes; sha256 "
            << got << " (server " << want << ")\n";
  fs::remove(source);
  fs::remove(local);
}

TEST_F(ResumeTest, SendCutAtFortyPercentThenResumed) {
  const fs::path local = app_.Device() / "big.bin";
  const fs::path remote = server_->upload_host_dir / "big.bin";
  WriteBigFile(local);
  StartAndConnect();
  RunCut(IDC_LOCAL_FILES, "big.bin", IDC_SEND);
  const std::uint64_t first = fs::file_size(remote);
  ASSERT_GE(first, kCut) << app_.LogTail();
  ASSERT_LT(first, kSize) << app_.LogTail();

  RunResumed(IDC_LOCAL_FILES, "big.bin", IDC_SEND,
             "big.bin already exists on the server (" + std::to_string(first) +
                 " bytes; the device's file has " + std::to_string(kSize) + " bytes).");
  ASSERT_EQ(fs::file_size(remote), kSize) << app_.LogTail();
  const std::string want = Sha256(local), got = Sha256(remote);
  EXPECT_EQ(got, want);
  const auto stats = ReadStats(stats_);
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats[1].command, "STOR");
  EXPECT_LT(stats[1].received, kSecondLimit);
  EXPECT_EQ(stats[0].received + stats[1].received, kSize);
  std::cout << "send: first " << stats[0].received << " bytes, resumed " << stats[1].received
            << " bytes; sha256 " << got << " (device " << want << ")\n";
  fs::remove(local);
  fs::remove(remote);
}

// A 40% prefix already at the target, resumed against each server: REST as
// the server takes it, the 150 reply's size as it announces it after REST.
class ResumePrefixTest : public ::testing::TestWithParam<std::string> {
 protected:
  static constexpr std::uint64_t kWhole = 8ull << 20;
  static constexpr std::uint64_t kPart = 3ull << 20;

  void SetUp() override {
    std::string why;
    server_ = GetParam() == "vsftpd" ? ftptest::StartVsftpd(&why) : ftptest::StartPyftpdlib(&why);
    if (!server_) GTEST_SKIP() << why;
  }
  void StartAndConnect() {
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.SetOptions({kPassiveMode, kAskWhenExists}));
    ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, server_->upload_dir))
        << app_.LogTail();
  }
  void Resume(int list, int command, const std::string& question) {
    ASSERT_TRUE(app_.SelectNames(list, {"f.bin"}));
    ASSERT_TRUE(app_.Command(command));
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal) << app_.LogTail();
    EXPECT_EQ(app_.ActiveText(), question);
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Command("active", IDC_EXISTS_RESUME)));
    ASSERT_TRUE(app_.WaitIdle(60000, &modal));
    ASSERT_FALSE(modal) << app_.ActiveText();
    EXPECT_TRUE(app_.Logged("Resuming f.bin at byte " + std::to_string(kPart) + " of " + std::to_string(kWhole)))
        << app_.LogTail();
  }
  // The transfer's statistics line counts only the bytes after the prefix.
  bool MovedOnlyTheRest(const std::string& verb) {
    return app_.FindLogHolding(std::to_string(kWhole - kPart) + " bytes " + verb + " in ") >= 0;
  }

  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

TEST_P(ResumePrefixTest, ReceiveGoesOnFromTheLocalPrefix) {
  const fs::path source = server_->upload_host_dir / "f.bin";
  const fs::path local = app_.Device() / "f.bin";
  WriteBigFile(source, kWhole);
  WriteBigFile(local, kPart);
  StartAndConnect();
  Resume(IDC_REMOTE_FILES, IDC_RECEIVE,
         "f.bin already exists on the device (" + std::to_string(kPart) + " bytes; the server's file has " +
             std::to_string(kWhole) + " bytes).");
  ASSERT_EQ(fs::file_size(local), kWhole) << app_.LogTail();
  EXPECT_EQ(Sha256(local), Sha256(source));
  EXPECT_TRUE(MovedOnlyTheRest("received")) << app_.LogTail();
}

TEST_P(ResumePrefixTest, SendGoesOnFromTheRemotePrefix) {
  const fs::path local = app_.Device() / "f.bin";
  const fs::path remote = server_->upload_host_dir / "f.bin";
  WriteBigFile(local, kWhole);
  WriteBigFile(remote, kPart);
  // The server's own user writes to it (vsftpd's anonymous "ftp").
  fs::permissions(remote, fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
  StartAndConnect();
  Resume(IDC_LOCAL_FILES, IDC_SEND,
         "f.bin already exists on the server (" + std::to_string(kPart) + " bytes; the device's file has " +
             std::to_string(kWhole) + " bytes).");
  ASSERT_EQ(fs::file_size(remote), kWhole) << app_.LogTail();
  EXPECT_EQ(Sha256(remote), Sha256(local));
  EXPECT_TRUE(MovedOnlyTheRest("transmitted")) << app_.LogTail();
}

INSTANTIATE_TEST_SUITE_P(Servers, ResumePrefixTest, ::testing::Values("pyftpdlib", "vsftpd"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace opsint
