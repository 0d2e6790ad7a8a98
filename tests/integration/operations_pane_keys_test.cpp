// The keys of the panes' lists through the automation channel against
// pyftpdlib on loopback: Enter, Backspace, F5, Delete, F2 and Ctrl+A, on the
// remote and the local side.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations_app.h"
#include "support/real_servers.h"

namespace opsint {
namespace {

namespace fs = std::filesystem;

// Presses keys in the remote and local lists and checks that each does the work of its command:
// open, go up, refresh, delete, rename or select all. Key presses and characters go as JSON
// requests to a control of the main dialog, and the effect is read back from the lists, the log
// and the disk. Press waits for the program to settle, after which a test either checks the result
// or answers the question the key has opened. The first values are Windows virtual key codes,
// while the last is a check box of the Options dialog, passed to StartAndConnect.
enum : int { kBack = 8, kEnter = 13, kDelete = 0x2E, kF2 = 0x71, kF5 = 0x74, kDoubleClickTransfers = 5041 };

class PaneKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server_ = ftptest::StartPyftpdlib(&why);
    if (!server_) GTEST_SKIP() << why;
  }
  // The toggles are added to passive mode, which every test here uses: {5041} clicks 5043 and then
  // 5041.
  void StartAndConnect(const std::vector<int>& toggles = {}) {
    ASSERT_TRUE(app_.Start());
    std::vector<int> all{kPassiveMode};
    all.insert(all.end(), toggles.begin(), toggles.end());
    ASSERT_TRUE(app_.SetOptions(all));
    ASSERT_TRUE(app_.Connect(server_->port, server_->user, server_->password, "/")) << app_.LogTail();
  }
  // A key pressed in a control of the main dialog, then the program idle.
  void Press(int id, int vk) {
    // Enter in list 2220 becomes {"op":"key","window":"main_dialog","id":2220,"vk":13}.
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Request(
        R"({"op":"key","window":"main_dialog","id":)" + std::to_string(id) + R"(,"vk":)" + std::to_string(vk) + "}")));
    // Delete and F2 leave a question open, and the wait has to succeed then too. ExpectModal looks
    // at the question afterwards.
    ASSERT_TRUE(app_.WaitIdle());
  }
  // Ctrl+A reaches a control as the character with code 1, not as a key code, so it needs the
  // "char" request.
  void CtrlA(int id) {
    ASSERT_TRUE(corvane_test::AutomationClient::Ok(app_.client.Request(
        R"({"op":"char","window":"main_dialog","id":)" + std::to_string(id) + R"(,"char":1})")));
  }
  void ExpectModal(const std::string& text) {
    bool modal = false;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    ASSERT_TRUE(modal) << "no prompt for: " << text << "\n" << app_.LogTail();
    EXPECT_EQ(app_.ActiveText(), text);
  }
  fs::path Host() const { return server_->upload_host_dir; }
  bool Lists(int id, const std::string& name) {
    const auto items = app_.Items(id);
    return std::find(items.begin(), items.end(), name) != items.end();
  }
  // Ctrl+A then Delete: each file of the list is asked about (answered No).
  void ExpectAllSelectedAndAsked(int list, const std::vector<std::string>& names) {
    CtrlA(list);
    Press(list, kDelete);
    // The names must be given in list order, because the questions follow it. Answering No keeps
    // the files for the steps that come after.
    for (const std::string& name : names) {
      ExpectModal("Are you sure you want to delete \"" + name + "\"?");
      ASSERT_TRUE(app_.AnswerNo());
    }
    // The flag starts as true, so the check passes only if WaitIdle clears it. That shows no
    // question follows the last name, and so no further row was selected.
    bool modal = true;
    ASSERT_TRUE(app_.WaitIdle(10000, &modal));
    EXPECT_FALSE(modal);
  }

  // Declared before app_, so the server outlives the client when the fixture is destroyed.
  std::unique_ptr<ftptest::RealServer> server_;
  App app_;
};

TEST_F(PaneKeysTest, RemoteListsEnterBackspaceF5CtrlADeleteAndF2) {
  fs::create_directories(Host() / "sub");
  WriteBytes(Host() / "sub" / "inner.txt", "i");
  WriteBytes(Host() / "a.txt", "a");
  WriteBytes(Host() / "b.txt", "b");
  StartAndConnect();

  // Enter acts on the selected row, so the directory is selected first.
  ASSERT_TRUE(app_.SelectNames(2220, {"sub"}));
  Press(2220, kEnter);
  EXPECT_EQ(app_.Text(2210), "/sub");
  EXPECT_EQ(app_.Items(2230), std::vector<std::string>{"inner.txt"});

  // Backspace is pressed in the file list, not the directory list, and still moves the directory
  // up, with the same CWD .. as a double click on the parent entry.
  Press(2230, kBack);
  EXPECT_TRUE(app_.Logged("CWD .."));
  EXPECT_EQ(app_.Text(2210), "/");

  // The file is written behind the program's back. Its absence before F5 shows that the list does
  // not follow the disk by itself, so the key must be what brings it in.
  WriteBytes(Host() / "c.txt", "c");
  EXPECT_FALSE(Lists(2230, "c.txt"));
  Press(2230, kF5);
  EXPECT_TRUE(Lists(2230, "c.txt"));

  // The question about c.txt also depends on the refresh above, as Ctrl+A can select only rows
  // that are listed.
  ExpectAllSelectedAndAsked(2230, {"a.txt", "b.txt", "c.txt"});
  EXPECT_TRUE(fs::exists(Host() / "a.txt"));

  ASSERT_TRUE(app_.SelectNames(2230, {"b.txt"}));
  Press(2230, kF2);
  ExpectModal("Enter new name for \"b.txt\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed.txt"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::exists(Host() / "renamed.txt"));
  EXPECT_FALSE(fs::exists(Host() / "b.txt"));

  // Delete with the confirmation answered Yes.
  ASSERT_TRUE(app_.SelectNames(2230, {"a.txt"}));
  Press(2230, kDelete);
  ExpectModal("Are you sure you want to delete \"a.txt\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(Host() / "a.txt"));
}

// Enter on a file does what a double click does: with double-click transfers
// on, a receive; on the local side, a send.
TEST_F(PaneKeysTest, EnterOnAFileIsADoubleClick) {
  WriteBytes(Host() / "remote.txt", "from the server");
  WriteBytes(app_.Device() / "local.txt", "from the device");
  StartAndConnect({kDoubleClickTransfers});
  // The device is still at its root directory, so the received file is expected directly below
  // Device().
  ASSERT_TRUE(app_.SelectNames(2230, {"remote.txt"}));
  Press(2230, kEnter);
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(ReadBytes(app_.Device() / "remote.txt"), "from the server") << app_.LogTail();

  // The same key in the local list sends the file to the server's current directory, "/".
  ASSERT_TRUE(app_.SelectNames(2130, {"local.txt"}));
  Press(2130, kEnter);
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_EQ(ReadBytes(Host() / "local.txt"), "from the device") << app_.LogTail();
}

TEST_F(PaneKeysTest, LocalListsEnterBackspaceF5CtrlADeleteAndF2) {
  fs::create_directories(app_.Device() / "sub");
  WriteBytes(app_.Device() / "sub" / "inner.txt", "i");
  WriteBytes(app_.Device() / "a.txt", "a");
  WriteBytes(app_.Device() / "b.txt", "b");
  StartAndConnect();

  ASSERT_TRUE(app_.SelectNames(2120, {"sub"}));
  Press(2120, kEnter);
  EXPECT_EQ(app_.Items(2130), std::vector<std::string>{"inner.txt"});

  // Both directions are checked: the root's file is back and the file of sub is gone, so the list
  // was replaced and not added to.
  Press(2130, kBack);
  EXPECT_TRUE(Lists(2130, "a.txt"));
  EXPECT_FALSE(Lists(2130, "inner.txt"));

  WriteBytes(app_.Device() / "c.txt", "c");
  EXPECT_FALSE(Lists(2130, "c.txt"));
  Press(2130, kF5);
  EXPECT_TRUE(Lists(2130, "c.txt"));

  // The local delete asks for each file in the same words as the remote one, so the helper serves
  // both sides.
  ExpectAllSelectedAndAsked(2130, {"a.txt", "b.txt", "c.txt"});

  ASSERT_TRUE(app_.SelectNames(2130, {"b.txt"}));
  // Only one row is selected, so a single prompt is expected and idle follows its answer.
  Press(2130, kF2);
  ExpectModal("Enter new name for \"b.txt\":");
  ASSERT_TRUE(app_.AnswerPrompt("renamed.txt"));
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_TRUE(fs::exists(app_.Device() / "renamed.txt"));

  ASSERT_TRUE(app_.SelectNames(2130, {"a.txt"}));
  Press(2130, kDelete);
  ExpectModal("Are you sure you want to delete \"a.txt\"?");
  ASSERT_TRUE(app_.AnswerYes());
  ASSERT_TRUE(app_.WaitIdle());
  EXPECT_FALSE(fs::exists(app_.Device() / "a.txt"));
}

}  // namespace
}  // namespace opsint
