// Sending and receiving selected files and directory trees through the
// automation channel against pyftpdlib and vsftpd on loopback.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/loopback_address.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

class TransferTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string why;
    const std::string address = ftptest::OwnLoopbackAddress();
    server_ = GetParam() == "vsftpd" ? ftptest::StartVsftpd(&why, nullptr, address)
                                     : ftptest::StartPyftpdlib(&why, nullptr, address);
    if (!server_) GTEST_SKIP() << why;
    app_.host = server_->address;
  }

  // Starts the program in passive mode (plus the toggles) and connects to the
  // server's upload directory.
  void StartAndConnect(const std::vector<int>& toggles = {}) {
    ASSERT_TRUE(app_.Start());
    // Passive mode is always in the list and the toggles add to it: {kPromptForName} gives
    // {kPassiveMode, kPromptForName}.
    std::vector<int> all = {kPassiveMode};
    all.insert(all.end(), toggles.begin(), toggles.end());
    ASSERT_TRUE(app_.SetOptions(all));
    ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, server_->upload_dir));
  }

  // The server's upload directory as seen through the file system, so a test can plant or check
  // remote files without going through FTP.
  fs::path Host() const { return server_->upload_host_dir; }

  // Declared before app_, so it is destroyed after it: the server outlives the program that is
  // connected to it.
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

TEST_P(TransferTest, SendsTheSelectedFilesAndRelistsTheRemoteSide) {
  for (int i = 1; i <= 6; ++i) WriteBytes(app_.Device() / ("f" + std::to_string(i)), RandomBytes(1000 * i + 7, i));
  StartAndConnect();
  ASSERT_EQ(app_.Items(IDC_LOCAL_FILES), (std::vector<std::string>{"f1", "f2", "f3", "f4", "f5", "f6"}));
  ASSERT_TRUE(app_.Select(IDC_LOCAL_FILES, {2, 4}));
  const int before = static_cast<int>(app_.Log().size());

  ASSERT_TRUE(app_.Command(IDC_SEND));
  ASSERT_TRUE(app_.WaitIdle());

  EXPECT_EQ(ReadBytes(Host() / "f3"), RandomBytes(3007, 3));
  EXPECT_EQ(ReadBytes(Host() / "f5"), RandomBytes(5007, 5));
  EXPECT_FALSE(fs::exists(Host() / "f4"));
  const int stor5 = app_.FindLog("STOR f5", app_.FindLog("STOR f3", before));
  ASSERT_GE(stor5, 0);
  // A server that offers MLST is listed with MLSD.
  EXPECT_GE(std::max(app_.FindLog("LIST", stor5), app_.FindLog("MLSD", stor5)), 0)
      << "the remote side is re-listed after the sends";
  EXPECT_EQ(app_.Items(IDC_REMOTE_FILES), (std::vector<std::string>{"f3", "f5"}));
}

TEST_P(TransferTest, ReceivesTheSelectedFilesWithTheirPositions) {
  for (int i = 1; i <= 5; ++i) WriteBytes(Host() / ("r" + std::to_string(i)), RandomBytes(2000 * i, 10 + i));
  StartAndConnect();
  ASSERT_EQ(app_.Items(IDC_REMOTE_FILES), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  ASSERT_TRUE(app_.Select(IDC_REMOTE_FILES, {1, 3}));

  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle());

  EXPECT_TRUE(app_.Logged("Receiving r2 as r2 (2 of 2)"));
  EXPECT_TRUE(app_.Logged("Receiving r4 as r4 (4 of 2)"));
  EXPECT_EQ(ReadBytes(app_.Device() / "r2"), RandomBytes(4000, 12));
  EXPECT_EQ(ReadBytes(app_.Device() / "r4"), RandomBytes(8000, 14));
  EXPECT_FALSE(fs::exists(app_.Device() / "r3"));
  EXPECT_EQ(app_.Items(IDC_LOCAL_FILES), (std::vector<std::string>{"r2", "r4"}));
}

// Three levels, 50 files from 0 bytes to 8 MiB, sent in binary and received
// back; then both again into directories that already exist.
TEST_P(TransferTest, TreeSendAndReceiveArriveWholeAndComeBack) {
  // 50 files over three levels: the edge sizes of the transfer pieces, two of
  // 8 MiB, and small ones in between.
  std::vector<std::size_t> sizes = {0, 1, 2, 511, 512, 1023, 1024, 1025, 4095, 4096, 4097, 65536, 100000, 8u << 20};
  while (sizes.size() < 49) sizes.push_back(137 * sizes.size());
  sizes.push_back(8u << 20);
  const char* dirs[] = {"tree", "tree/a", "tree/a/b"};
  for (std::size_t n = 0; n < sizes.size(); ++n) {
    WriteBytes(app_.Device() / dirs[n % 3] / ("file" + std::to_string(n) + ".bin"),
               RandomBytes(sizes[n], static_cast<unsigned>(n)));
  }
  fs::create_directories(app_.Device() / "back");
  const auto files = TreeFiles(app_.Device() / "tree");
  ASSERT_EQ(files.size(), 50u);
  StartAndConnect();
  const std::string remote_start = app_.Text(IDC_REMOTE_PATH);

  // Send.
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  bool modal = false;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  EXPECT_EQ(app_.ActiveText(), "Send the directory and its contents?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  EXPECT_EQ(TreeDifference(TreeFiles(Host() / "tree"), files), "");
  EXPECT_TRUE(app_.Logged("50 files transmitted, 3 directories created."));
  EXPECT_EQ(app_.Text(IDC_LOCAL_PATH), "\\");
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), remote_start);
  EXPECT_TRUE(app_.Visible(IDC_LOCAL_DIRS));
  EXPECT_TRUE(app_.Enabled(IDC_LOCAL_CHDIR));

  // Receive into \back.
  ASSERT_TRUE(app_.DoubleClick(IDC_LOCAL_DIRS, app_.Positions(IDC_LOCAL_DIRS, {"back"}).at(0)));
  ASSERT_EQ(app_.Text(IDC_LOCAL_PATH), "\\back\\");
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  EXPECT_EQ(app_.ActiveText(), "Receive the directory and its contents?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  EXPECT_EQ(TreeDifference(TreeFiles(app_.Device() / "back" / "tree"), files), "");
  EXPECT_TRUE(app_.Logged("Created local directory tree"));
  EXPECT_TRUE(app_.Logged("50 files received, 3 directories created."));
  EXPECT_EQ(app_.Text(IDC_LOCAL_PATH), "\\back\\");
  EXPECT_EQ(app_.Text(IDC_REMOTE_PATH), remote_start);

  // Both again: the directories exist on both sides now.
  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  std::vector<std::string> log = app_.Log();
  for (std::size_t i = static_cast<std::size_t>(mark); i < log.size(); ++i) {
    EXPECT_NE(log[i].rfind("Created local directory", 0), 0u) << log[i];
  }
  EXPECT_GE(app_.FindLog("50 files received, 0 directories created.", mark), 0);
  EXPECT_EQ(TreeDifference(TreeFiles(app_.Device() / "back" / "tree"), files), "");

  ASSERT_TRUE(app_.DoubleClick(IDC_LOCAL_DIRS, 0));  // ".." back to the root
  ASSERT_EQ(app_.Text(IDC_LOCAL_PATH), "\\");
  const int mark2 = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_DIRS, {"tree"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle(120000)) << app_.LogTail();
  EXPECT_GE(app_.FindLog("Warning failure creating remote directory tree, directory may already exist.", mark2), 0);
  EXPECT_GE(app_.FindLog("50 files transmitted, 0 directories created.", mark2), 0);
  EXPECT_EQ(TreeDifference(TreeFiles(Host() / "tree"), files), "");
}

// The parameter becomes the end of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(RealServers, TransferTest, ::testing::Values("pyftpdlib", "vsftpd"),
                         [](const auto& info) { return info.param; });

// Options that change what is sent or how received files are named.
class TransferOptionsTest : public TransferTest {};

TEST_P(TransferOptionsTest, CancelInTheNamePromptSkipsThatFileOnly) {
  WriteBytes(app_.Device() / "one", "first");
  WriteBytes(app_.Device() / "two", "second");
  StartAndConnect({kPromptForName});
  ASSERT_TRUE(app_.SelectNames(IDC_LOCAL_FILES, {"one", "two"}));
  ASSERT_TRUE(app_.Command(IDC_SEND));
  bool modal = false;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  EXPECT_EQ(app_.ActiveText(), "Enter remote file name for one:");
  ASSERT_TRUE(app_.CancelPrompt());
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  ASSERT_TRUE(modal);
  EXPECT_EQ(app_.ActiveText(), "Enter remote file name for two:");
  ASSERT_TRUE(app_.AnswerPrompt("two"));
  ASSERT_TRUE(app_.WaitIdle(30000, &modal));
  EXPECT_FALSE(modal);
  EXPECT_FALSE(fs::exists(Host() / "one"));
  EXPECT_EQ(ReadBytes(Host() / "two"), "second");
  EXPECT_EQ(app_.Items(IDC_REMOTE_FILES), std::vector<std::string>{"two"});
}

TEST_P(TransferOptionsTest, NothingSelectedTransfersNothing) {
  WriteBytes(app_.Device() / "one", "first");
  StartAndConnect();
  const int mark = static_cast<int>(app_.Log().size());
  ASSERT_TRUE(app_.Command(IDC_SEND));
  ASSERT_TRUE(app_.WaitIdle(2000));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle(2000));
  std::vector<std::string> log = app_.Log();
  EXPECT_EQ(log.size(), static_cast<std::size_t>(mark)) << log.back();
  EXPECT_FALSE(fs::exists(Host() / "one"));
  EXPECT_FALSE(app_.Enabled(IDC_ABORT));
}

TEST_P(TransferOptionsTest, ReceiveUniqueKeepsTheLocalFile) {
  WriteBytes(app_.Device() / "notes.txt", "local notes");
  WriteBytes(Host() / "notes.txt", "remote notes");
  StartAndConnect({kReceiveUnique});
  ASSERT_TRUE(app_.SelectNames(IDC_REMOTE_FILES, {"notes.txt"}));
  ASSERT_TRUE(app_.Command(IDC_RECEIVE));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(app_.Logged("Receiving notes.txt as notes(001).txt (1 of 1)"));
  EXPECT_EQ(ReadBytes(app_.Device() / "notes.txt"), "local notes");
  EXPECT_EQ(ReadBytes(app_.Device() / "notes(001).txt"), "remote notes");
}

// The class is separate from TransferTest so that these tests run against pyftpdlib alone.
INSTANTIATE_TEST_SUITE_P(Pyftpdlib, TransferOptionsTest, ::testing::Values("pyftpdlib"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace opsint
