// A tree twelve levels deep with names of 100 characters (remote paths over
// 1200 characters) and a 255-byte file name, sent to vsftpd and received back.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ftp/commands.h"
#include "ftp/connection.h"
#include "ftp/login.h"
#include "ftp/transfer.h"
#include "listing/dir_list.h"
#include "listing/host_types.h"
#include "local/local_dir.h"
#include "operations/receive.h"
#include "operations/send.h"
#include "operations/tree_state.h"
#include "ops_fixture.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "resources/ids.h"
#include "state/app.h"
#include "state/session_profile.h"
#include "support/real_servers.h"

namespace opstest {
namespace {

// Twelve names of 100 characters come to 1200 before the separators and the name top are added.
constexpr int kLevels = 12;

// Every file below dir, by its path relative to dir, with its contents.
std::map<std::string, std::string> Contents(const std::filesystem::path& dir) {
  // Keys are relative to dir, so trees below different roots compare equal when names and bytes
  // agree. Only regular files are entered, so an empty directory would not show up as a
  // difference.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), dir).string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

class LongTreeTest : public OperationsTest {
 protected:
  // Logs in to the real server with the account it reports. The host type is set by hand and
  // marked as detected.
  void Connect(const ftptest::RealServer& server) {
    session_profile.Host = L"127.0.0.1";
    session_profile.FtpPort = server.port;
    session_profile.Uid = text::Widen(server.user);
    session_profile.Pwd = text::Widen(server.password);
    ctrl_skt = DoConnect(session_profile.Host);
    ASSERT_NE(ctrl_skt, -1);
    session_profile.Type = TYPE_UNIX;
    host_type_detected = true;
  }
};

TEST_F(LongTreeTest, TwelveLevelsOfLongNamesBothWaysWithVsftpd) {
  std::string why;
  auto server = ftptest::StartVsftpd(&why);
  // A machine where vsftpd cannot be started skips the test and reports the reason.
  if (!server) GTEST_SKIP() << why;

  std::filesystem::path dir = root_ / "top";
  // Every level is named with 100 copies of its own letter, a to l, and gets one small file. With
  // the long-named file at the bottom that makes 12 + 1 = 13 files, and with top itself 1 + 12 =
  // 13 directories, the counts both log lines must show.
  for (int level = 0; level < kLevels; ++level) {
    dir /= std::string(100, static_cast<char>('a' + level));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / ("file" + std::to_string(level)), std::ios::binary) << "level " << level;
  }
  std::ofstream(dir / std::string(255, 'n'), std::ios::binary) << "the longest name";
  ListLocalDirectory(local_cwd);
  Connect(*server);
  const std::wstring upload = text::Widen(server->upload_dir);
  ASSERT_EQ(DoCwd(ctrl_skt, upload), 2);
  DoDirList();

  SelectDirectories(IDC_LOCAL_DIRS, {L"top"});
  ResetTreeCounts();
  SendTree();
  EXPECT_TRUE(HasLogLine(L"13 files transmitted, 13 directories created."));
  EXPECT_EQ(Contents(server->upload_host_dir / "top"), Contents(root_ / "top"));
  EXPECT_EQ(remote_cwd, upload);

  // The tree comes back into a separate directory, so the original stays untouched for the
  // comparison.
  std::filesystem::create_directories(root_ / "back");
  ASSERT_EQ(SetLocalDirectory(L"\\back\\"), 1);
  ListLocalDirectory(local_cwd);
  DoDirList();
  SelectDirectories(IDC_REMOTE_DIRS, {L"top"});
  // Clears the totals and the recorded lines of the send, so that the next result line counts the
  // receive alone.
  ResetTreeCounts();
  ReceiveTree();
  EXPECT_TRUE(HasLogLine(L"13 files received, 13 directories created."));
  EXPECT_EQ(Contents(root_ / "back" / "top"), Contents(root_ / "top"));
  // Makes sure the comparisons above were not between empty maps.
  EXPECT_EQ(Contents(root_ / "top").size(), 13u);
  EXPECT_EQ(local_cwd, L"\\back\\");
}

}  // namespace
}  // namespace opstest
