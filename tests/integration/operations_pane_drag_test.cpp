// Drags between the panes through the automation channel against pyftpdlib on
// loopback: files and directories dropped on the other pane are sent or
// received as the transfer buttons do it, with their questions; drops within a
// pane, onto nothing, or before connecting are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "operations_app.h"
#include "resources/ids.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

enum : int {
  kLocalDirs = IDC_LOCAL_DIRS,
  kLocalFiles = IDC_LOCAL_FILES,
  kRemoteDirs = IDC_REMOTE_DIRS,
  kRemoteFiles = IDC_REMOTE_FILES,
  kSendButton = IDC_SEND,
};

class PaneDragTest : public PyftpdlibAppTest {
 protected:
  // The answer to a drag from list `from` dropped on control `to` (0: none).
  std::string Drag(int from, int to) {
    return app_.client.Request(R"({"op":"drag","window":"main_dialog","id":)" + std::to_string(from) +
                               R"(,"to":)" + std::to_string(to) + "}");
  }
};

TEST_F(PaneDragTest, FilesDroppedOnTheOtherPaneAreSentAndReceived) {
  WriteBytes(app_.Device() / "up.txt", "from the device");
  WriteBytes(app_.Device() / "stays.txt", "not selected");
  WriteBytes(Host() / "down.txt", "from the server");
  StartAndConnect();

  ASSERT_TRUE(app_.SelectNames(kLocalFiles, {"up.txt"}));
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(Drag(kLocalFiles, kRemoteFiles)));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  EXPECT_EQ(ReadBytes(Host() / "up.txt"), "from the device") << app_.LogTail();
  EXPECT_FALSE(fs::exists(Host() / "stays.txt"));

  // Dropped on the local directory list: the whole pane takes it.
  ASSERT_TRUE(app_.SelectNames(kRemoteFiles, {"down.txt"}));
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(Drag(kRemoteFiles, kLocalDirs)));
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  EXPECT_EQ(ReadBytes(app_.Device() / "down.txt"), "from the server") << app_.LogTail();
}

// A directory dragged from its list is what is sent, even with a file of the
// pane selected (the button would send the file); the button's question comes
// first, and No receives nothing.
TEST_F(PaneDragTest, DirectoriesDroppedAskTheButtonsQuestion) {
  fs::create_directories(app_.Device() / "tree");
  WriteBytes(app_.Device() / "tree" / "inner.txt", "inner");
  WriteBytes(app_.Device() / "loose.txt", "loose");
  fs::create_directories(Host() / "rtree");
  WriteBytes(Host() / "rtree" / "far.txt", "far");
  StartAndConnect();

  ASSERT_TRUE(app_.SelectNames(kLocalFiles, {"loose.txt"}));
  ASSERT_TRUE(app_.SelectNames(kLocalDirs, {"tree"}));
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(Drag(kLocalDirs, kRemoteFiles)));
  ExpectModal("Send the directory and its contents?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  EXPECT_EQ(ReadBytes(Host() / "tree" / "inner.txt"), "inner") << app_.LogTail();
  EXPECT_FALSE(fs::exists(Host() / "loose.txt"));

  ASSERT_TRUE(app_.SelectNames(kRemoteDirs, {"rtree"}));
  ASSERT_TRUE(corvane_test::AutomationClient::Ok(Drag(kRemoteDirs, kLocalFiles)));
  ExpectModal("Receive the directory and its contents?");
  ASSERT_TRUE(app_.AnswerNo());
  ASSERT_TRUE(app_.WaitIdle()) << app_.LogTail();
  EXPECT_FALSE(fs::exists(app_.Device() / "rtree"));
}

TEST_F(PaneDragTest, DropsWithinAPaneOntoNothingOrBeforeConnectingAreRefused) {
  WriteBytes(app_.Device() / "a.txt", "a");
  fs::create_directories(app_.Device() / "dir");
  WriteBytes(Host() / "b.txt", "b");
  ASSERT_TRUE(app_.Start());
  ASSERT_TRUE(app_.SelectNames(kLocalFiles, {"a.txt"}));
  EXPECT_EQ(Drag(kLocalFiles, kRemoteFiles), R"({"error":"the drop is refused"})") << "not connected";

  ASSERT_TRUE(app_.SetOptions({kPassiveMode}));
  ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, "/")) << app_.LogTail();
  ASSERT_TRUE(app_.SelectNames(kLocalFiles, {"a.txt"}));
  ASSERT_TRUE(app_.SelectNames(kLocalDirs, {"dir"}));
  ASSERT_TRUE(app_.SelectNames(kRemoteFiles, {"b.txt"}));
  const std::size_t lines = app_.Log().size();
  struct Case {
    int from, to;
    const char* answer;
  } cases[] = {
      {kLocalFiles, kLocalDirs, R"({"error":"the drop is refused"})"},
      {kLocalDirs, kLocalFiles, R"({"error":"the drop is refused"})"},
      {kRemoteFiles, kRemoteDirs, R"({"error":"the drop is refused"})"},
      {kRemoteFiles, kRemoteFiles, R"({"error":"the drop is refused"})"},
      {kLocalFiles, 0, R"({"error":"the drop is refused"})"},
      {kLocalFiles, kSendButton, R"({"error":"the drop is refused"})"},
      {kSendButton, kRemoteFiles, R"({"error":"a drag starts from a list"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Drag(c.from, c.to), c.answer) << c.from << " -> " << c.to;
  bool modal = true;
  ASSERT_TRUE(app_.WaitIdle(10000, &modal));
  EXPECT_FALSE(modal);
  EXPECT_EQ(app_.Log().size(), lines) << app_.LogTail();
  EXPECT_FALSE(fs::exists(Host() / "a.txt"));
  EXPECT_FALSE(fs::exists(app_.Device() / "b.txt"));
}

}  // namespace
}  // namespace opsint
